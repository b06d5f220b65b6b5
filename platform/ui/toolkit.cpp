#include "platform/ui/toolkit.h"

#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

// What a parent hands down to its children: rectangle and clip in window pixels, window pixels per
// virtual unit, and the alpha multiplied so far.
struct Toolkit::Frame {
    Rect rect;
    Rect clip;
    glm::vec2 pixelScale{1.0f};
    float alpha = 1.0f;
};

namespace {

// An alpha carried down from the parents below which their children take no pointer.
constexpr float kFadedOut = 0.01f;
constexpr std::size_t kFocusHistory = 8;

// Insertion sort: stable, and unlike std::stable_sort it never asks the heap for a buffer.
template <typename It, typename Less> void stableSortInPlace(It begin, It end, Less less) {
    // An element moves down only past strictly greater ones, so equal depths keep their order.
    for (It i = begin; i != end; ++i)
        for (It j = i; j != begin && less(*j, *(j - 1)); --j)
            std::iter_swap(j, j - 1);
}

// One axis of a widget's placement in its parent (unscaled start and extent).
void placeAxis(float parentPos, float parentSize, float anchor, float pivot, float offset, float size,
               float k, bool stretched, float& pos, float& extent) {
    // Stretched, size is added to the parent's extent and anchor and pivot play no part: in a
    // parent 1000 wide at k 2, offset 20 and size -40 give start 40 and extent 920.
    if (stretched) {
        pos = parentPos + offset * k;
        extent = std::max(0.0f, parentSize + size * k);
    } else {
        extent = std::max(0.0f, size * k);
        // In the same parent, anchor and pivot 0.5, offset 10 and size 300 give extent 600 and
        // start 500 + 20 - 300 = 220.
        pos = parentPos + anchor * parentSize + offset * k - pivot * extent;
    }
}

} // namespace

Toolkit::Toolkit() = default;
Toolkit::~Toolkit() = default;

void Toolkit::setSoundVolume(float volume) {
    m_soundVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void Toolkit::playSound(std::string_view sound) {
    if (sound.empty() || !m_soundPlayer || m_soundVolume <= 0.0f)
        return;
    m_soundPlayer->play(sound, m_soundVolume);
}

void Toolkit::addRoot(UiRoot& root) {
    if (std::find(m_roots.begin(), m_roots.end(), &root) == m_roots.end())
        m_roots.push_back(&root);
}

void Toolkit::removeRoot(UiRoot& root) {
    std::erase(m_roots, &root);
    std::erase(m_rootOrder, &root);
    m_order.clear(); // it may hold the root's widgets; the next layout rebuilds it
}

bool Toolkit::laidOut(const Widget& widget) const {
    // The stamp shows that the latest pass reached the widget; one under an inactive parent keeps
    // an older stamp and an outdated rectangle.
    return widget.m_layoutStamp == m_layoutStamp && widget.isActiveAndEnabled();
}

void Toolkit::layout() {
    ++m_layoutStamp;
    m_order.clear();
    m_siblings.clear();
    // Sorts a copy, so roots of equal depth stay in the order they were registered.
    m_rootOrder.assign(m_roots.begin(), m_roots.end());
    stableSortInPlace(m_rootOrder.begin(), m_rootOrder.end(),
                      [](const UiRoot* a, const UiRoot* b) { return a->depth < b->depth; });
    const Rect screen{0.0f, 0.0f, m_screenSize.x, m_screenSize.y};
    for (UiRoot* root : m_rootOrder) {
        const float k = root->scaleFor(m_screenSize);
        root->m_rect = screen;
        root->m_clip = screen;
        root->m_pixelScale = glm::vec2(k);
        root->m_alpha = std::clamp(root->color.a, 0.0f, 1.0f);
        root->m_layoutStamp = m_layoutStamp;
        m_order.push_back(root);
        layoutChildren(root->gameObject(), Frame{screen, screen, glm::vec2(k), root->m_alpha});
    }
}

void Toolkit::layoutChildren(GameObject& parent, const Frame& frame) {
    const std::size_t begin = m_siblings.size();
    for (const Transform* t : parent.transform().children()) {
        GameObject& child = t->gameObject();
        if (!child.activeInHierarchy() || child.isDestroying() || child.getComponent<UiRoot>())
            continue;
        m_siblings.emplace_back(&child, child.getComponent<Widget>());
    }
    const std::size_t end = m_siblings.size();
    stableSortInPlace(m_siblings.begin() + static_cast<std::ptrdiff_t>(begin),
                      m_siblings.begin() + static_cast<std::ptrdiff_t>(end),
                      [](const auto& a, const auto& b) {
                          return (a.second ? a.second->depth : 0) < (b.second ? b.second->depth : 0);
                      });
    // Index loop: the recursion pushes onto the same vector.
    for (std::size_t i = begin; i < end; ++i) {
        auto [object, widget] = m_siblings[i];
        Frame child = frame;
        if (widget) {
            Widget& w = *widget;
            const glm::vec2 a = anchorFactor(w.anchor);
            const bool sx = w.stretch == Stretch::Horizontal || w.stretch == Stretch::Both;
            const bool sy = w.stretch == Stretch::Vertical || w.stretch == Stretch::Both;
            glm::vec2 pos, extent;
            placeAxis(frame.rect.x, frame.rect.w, a.x, w.pivot.x, w.offset.x, w.size.x, frame.pixelScale.x,
                      sx, pos.x, extent.x);
            placeAxis(frame.rect.y, frame.rect.h, a.y, w.pivot.y, w.offset.y, w.size.y, frame.pixelScale.y,
                      sy, pos.y, extent.y);
            // Scale about the pivot, so a pop-up grows from where it is anchored.
            const glm::vec2 pivotPoint = pos + w.pivot * extent;
            const glm::vec2 scaled = glm::max(extent * w.scale, glm::vec2(0.0f));
            const glm::vec2 origin = pivotPoint - w.pivot * scaled;
            w.m_rect = {origin.x, origin.y, scaled.x, scaled.y};
            w.m_clip = frame.clip;
            w.m_pixelScale = frame.pixelScale * glm::max(w.scale, glm::vec2(0.0f));
            w.m_alpha = std::clamp(frame.alpha * w.color.a, 0.0f, 1.0f);
            w.m_parentAlpha = frame.alpha;
            w.m_layoutStamp = m_layoutStamp;
            if (w.isActiveAndEnabled())
                m_order.push_back(&w);
            child = Frame{w.m_rect, w.clipChildren ? frame.clip.intersect(w.m_rect) : frame.clip,
                          w.m_pixelScale, w.m_alpha};
        }
        layoutChildren(*object, child);
    }
    m_siblings.resize(begin);
}

Widget* Toolkit::hitTest(glm::vec2 p) const {
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        Widget* w = *it;
        // Under a layer faded out to nothing, a widget is gone for the pointer as for the eye.
        if (w->takesPointer() && w->m_parentAlpha > kFadedOut && w->rect().contains(p) &&
            w->clipRect().contains(p))
            return w;
    }
    return nullptr;
}

Widget* Toolkit::widgetAt(glm::vec2 position) {
    layout();
    return hitTest(position);
}

Toolkit::Pointer& Toolkit::pointer(int id) {
    for (Pointer& p : m_pointers)
        if (p.id == id)
            return p;
    // Adding an entry can move the vector, so a reference from an earlier call must not be used
    // after handlers have run.
    m_pointers.push_back(Pointer{id, {}, {}});
    return m_pointers.back();
}

void Toolkit::setHover(Pointer& p, Widget* now) {
    Widget* before = p.hovered.get();
    if (before == now)
        return;
    p.hovered = now;
    if (before && before->isActiveAndEnabled())
        before->hoverChanged(false);
    if (now)
        now->hoverChanged(true);
    // The focus follows the mouse, so keys go on from where the pointer was.
    if (now && now->focusable() && !now->takesActionKey)
        setFocus(now, true);
}

void Toolkit::pointerDown(int id, glm::vec2 position) {
    Widget* hit = widgetAt(position);
    // A second press of the same pointer without a release: the first one is over.
    if (Widget* old = pointer(id).pressed.get(); old && old->isActiveAndEnabled())
        old->pointerCancel(id);
    Pointer& p = pointer(id);
    p.pressed.reset();
    setHover(p, hit);
    // A hover handler may just have disabled the widget, in which case the press goes nowhere.
    if (!hit || !hit->isActiveAndEnabled())
        return;
    p.pressed = hit;
    hit->pointerDown(PointerEvent{id, position});
}

void Toolkit::pointerMove(int id, glm::vec2 position) {
    Widget* hit = widgetAt(position);
    Pointer& p = pointer(id);
    setHover(p, hit);
    // The pressed widget gets the drag wherever the pointer is now, which lets a slider follow a
    // finger beyond its edge. The entry is looked up again because hover handlers ran in between.
    if (Widget* w = pointer(id).pressed.get(); w && w->isActiveAndEnabled())
        w->pointerDrag(PointerEvent{id, position});
}

void Toolkit::pointerUp(int id, glm::vec2 position) {
    Widget* hit = widgetAt(position);
    Pointer& p = pointer(id);
    setHover(p, hit);
    Widget* w = pointer(id).pressed.get();
    // Cleared before the widget is told, so a press started by its handler is not wiped out. The
    // last argument tells whether the release happened over the same widget.
    pointer(id).pressed.reset();
    if (w && w->isActiveAndEnabled())
        w->pointerUp(PointerEvent{id, position}, w == hit);
}

void Toolkit::pointerLeave(int id) {
    // Ends the hover only; a press in progress continues.
    setHover(pointer(id), nullptr);
}

void Toolkit::cancelPointers() {
    // Handlers may press or hover anew; each pointer is cleared before its widget hears of it.
    for (std::size_t i = 0; i < m_pointers.size(); ++i) {
        const int id = m_pointers[i].id;
        Widget* pressed = m_pointers[i].pressed.get();
        m_pointers[i].pressed.reset();
        if (pressed && pressed->isActiveAndEnabled())
            pressed->pointerCancel(id);
        setHover(pointer(id), nullptr);
    }
}

const DrawList& Toolkit::buildDrawList() {
    layout();
    m_drawList.clear();
    const Widget* focused = nullptr;
    if (m_focusShown) {
        gatherFocus();
        focused = resolveFocus();
    }
    DrawContext context(m_drawList, *m_measure, m_spans);
    for (const Widget* w : m_order) {
        if (w == focused)
            drawFocusRing(context, *w);
        w->draw(context);
    }
    return m_drawList;
}

// --- Keys and gamepads ----------------------------------------------------------------------------

bool Toolkit::reachable(const Widget& w) const {
    const Rect box = w.rect().intersect(w.clipRect());
    return !box.empty() && hitTest(box.center()) == &w;
}

void Toolkit::gatherFocus() {
    m_candidates.clear();
    m_actionTaker = nullptr;
    for (Widget* w : m_order) {
        if (w->takesActionKey) {
            if (reachable(*w))
                m_actionTaker = w;
        } else if (w->focusable() && reachable(*w)) {
            m_candidates.push_back(w);
        }
    }
    // The hold area owns the keys while it can be pressed: a run has no menu to move through.
    if (m_actionTaker)
        m_candidates.clear();
}

Widget* Toolkit::mainControl() const {
    for (auto it = m_candidates.rbegin(); it != m_candidates.rend(); ++it)
        if ((*it)->mainControl)
            return *it;
    return nullptr;
}

void Toolkit::setFocus(Widget* w, bool chosen) {
    m_focus = w;
    m_focusHeld = w != nullptr;
    m_focusChosen = w && chosen;
    if (w) {
        m_focusAt = w->rect().center();
        m_hadFocus = true;
    }
}

Widget* Toolkit::resolveFocus() {
    Widget* current = m_focus.get();
    const auto isCandidate = [this](const Widget* w) {
        return w && std::find(m_candidates.begin(), m_candidates.end(), w) != m_candidates.end();
    };
    if (isCandidate(current)) {
        // A focus picked for the player gives way to a main control that has come up since.
        if (!m_focusChosen)
            if (Widget* main = mainControl(); main && main != current)
                setFocus(main, false);
        return m_focus.get();
    }
    const bool lost = m_focusHeld; // also when the control itself was destroyed
    m_focus.reset();
    m_focusHeld = false;
    if (lost) {
        // The focus was just lost. If the layer that took it away has gone, the control that had the
        // focus before that layer came gets it back; otherwise a layer has come up over or instead of
        // this control, which is kept to return to when that layer goes.
        Widget* before = m_focusHistory.empty() ? nullptr : m_focusHistory.back().get();
        if (before && isCandidate(before)) {
            m_focusHistory.pop_back();
            setFocus(before, true);
            return before;
        }
        if (!m_focusHistory.empty() && !before)
            m_focusHistory.pop_back(); // destroyed since
        if (current) {
            if (m_focusHistory.size() == kFocusHistory)
                m_focusHistory.erase(m_focusHistory.begin());
            m_focusHistory.emplace_back(current);
        }
    }
    if (m_candidates.empty())
        return nullptr;
    if (Widget* main = mainControl()) {
        setFocus(main, false);
        return main;
    }
    if (!m_hadFocus)
        return nullptr;
    // The focused control went away and nothing says where to go: to the nearest one.
    Widget* nearest = nullptr;
    float best = 0.0f;
    for (Widget* w : m_candidates) {
        const glm::vec2 d = w->rect().center() - m_focusAt;
        const float distance = glm::dot(d, d);
        if (!nearest || distance < best) {
            nearest = w;
            best = distance;
        }
    }
    setFocus(nearest, false);
    return nearest;
}

Widget* Toolkit::focus() {
    layout();
    gatherFocus();
    return resolveFocus();
}

Widget* Toolkit::keyTarget() {
    Widget* focused = focus();
    return m_actionTaker ? m_actionTaker : focused;
}

std::span<Widget* const> Toolkit::focusOrder() {
    layout();
    gatherFocus();
    m_focusOrder.assign(m_candidates.begin(), m_candidates.end());
    // Rows a few pixels apart count as one: buttons side by side are rarely aligned to the pixel.
    const float row = std::max(1.0f, m_screenSize.y * 0.04f);
    const auto key = [row](const Widget* w) {
        const glm::vec2 c = w->rect().center();
        return std::pair{std::floor(c.y / row), c.x};
    };
    stableSortInPlace(m_focusOrder.begin(), m_focusOrder.end(),
                      [&key](const Widget* a, const Widget* b) { return key(a) < key(b); });
    return m_focusOrder;
}

bool Toolkit::stepFocus(int step) {
    const std::span<Widget* const> order = focusOrder();
    if (order.empty())
        return false;
    Widget* current = resolveFocus();
    const auto it = std::find(order.begin(), order.end(), current);
    std::size_t next = 0;
    if (it == order.end())
        next = step > 0 ? 0 : order.size() - 1;
    else
        next =
            (static_cast<std::size_t>(it - order.begin()) + order.size() + static_cast<std::size_t>(step)) %
            order.size();
    setFocus(order[next], true);
    return true;
}

bool Toolkit::moveFocus(Direction direction) {
    layout();
    gatherFocus();
    Widget* current = resolveFocus();
    if (!current) {
        if (m_candidates.empty())
            return false;
        // The first key with nothing focused only shows where the focus starts.
        return stepFocus(1);
    }
    if (current->keyMove(direction))
        return true;
    const glm::vec2 dir = direction == Direction::Up     ? glm::vec2{0.0f, -1.0f}
                          : direction == Direction::Down ? glm::vec2{0.0f, 1.0f}
                          : direction == Direction::Left ? glm::vec2{-1.0f, 0.0f}
                                                         : glm::vec2{1.0f, 0.0f};
    const glm::vec2 from = current->rect().center();
    Widget* best = nullptr;
    float bestScore = 0.0f;
    for (Widget* w : m_candidates) {
        if (w == current)
            continue;
        const glm::vec2 d = w->rect().center() - from;
        const float along = glm::dot(d, dir);
        if (along <= 1.0f)
            continue;
        // Straight ahead beats nearer but far to the side.
        const float aside = std::abs(d.x * dir.y - d.y * dir.x);
        const float score = along + 2.0f * aside;
        if (!best || score < bestScore) {
            best = w;
            bestScore = score;
        }
    }
    if (best)
        setFocus(best, true);
    return true;
}

bool Toolkit::navigate(Key key) {
    switch (key) {
    case Key::Press: {
        m_focusShown = true;
        Widget* target = keyTarget();
        if (Widget* held = m_keyPressed.get(); held && held != target)
            held->keyPress(false);
        m_keyPressed.reset();
        if (!target)
            return false;
        m_keyPressed = target;
        target->keyPress(true);
        return true;
    }
    case Key::Release: {
        Widget* held = m_keyPressed.get();
        m_keyPressed.reset();
        if (!held)
            return false;
        held->keyPress(false);
        return true;
    }
    case Key::Back:
        layout();
        for (auto it = m_order.rbegin(); it != m_order.rend(); ++it)
            if ((*it)->closesOnBack) {
                Widget& closer = **it;
                closer.keyPress(true);
                closer.keyPress(false);
                return true;
            }
        return false;
    case Key::Next:
    case Key::Previous:
        m_focusShown = true;
        return stepFocus(key == Key::Next ? 1 : -1);
    case Key::Up:
    case Key::Down:
    case Key::Left:
    case Key::Right:
        m_focusShown = true;
        // The arrow keys are declared in the order of the directions.
        return moveFocus(static_cast<Direction>(static_cast<int>(key) - static_cast<int>(Key::Up)));
    }
    return false;
}

void Toolkit::cancelKeys() {
    Widget* held = m_keyPressed.get();
    m_keyPressed.reset();
    if (!held)
        return;
    // A button hears a release it will not click on: it is no longer shown as pressed.
    if (auto* button = dynamic_cast<Button*>(held))
        button->cancelKeyPress();
    else
        held->keyPress(false);
}

void Toolkit::drawFocusRing(DrawContext& context, const Widget& w) const {
    // Drawn just before the control, a little larger, so its rim shows round it. A see-through
    // control (a full-screen prompt) would show the ring's middle: it goes without one.
    if (w.color.a < 1.0f)
        return;
    float radius = 8.0f;
    if (const auto* sprite = dynamic_cast<const Sprite*>(&w))
        radius = sprite->cornerRadius;
    else if (const auto* slider = dynamic_cast<const Slider*>(&w))
        radius = slider->cornerRadius;
    constexpr float kRing = 6.0f; // virtual units
    const glm::vec2 pad = kRing * w.pixelScale();
    const Rect& r = w.rect();
    context.rect(w, Rect{r.x - pad.x, r.y - pad.y, r.w + 2.0f * pad.x, r.h + 2.0f * pad.y},
                 w.fade(focusColor), radius + kRing);
}

} // namespace eng::ui
