/*
 * Lays out all registered UI roots, routes pointer events to widgets and builds the draw list.
 * layout() walks each root's tree, writes window rectangles, clip, scale and alpha into the
 * widgets, and collects the enabled ones in m_order from back to front. Drawing follows that order
 * and hit testing runs it backwards, so the widget seen on top gets the pointer. Presses, moves,
 * releases and drawing each start with a fresh layout, so changes made since the last one count.
 */
#include "platform/ui/toolkit.h"

#include "platform/scene/game_object.h"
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
    // m_siblings serves as one stack for the whole recursion: each call owns the range from begin
    // to end, deeper calls push above it, and the resize at the bottom drops it again.
    const std::size_t begin = m_siblings.size();
    for (const Transform* t : parent.transform().children()) {
        GameObject& child = t->gameObject();
        // A nested root is left out here because layout() places it against the screen by itself.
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
        // Copied, not referenced: the recursive call can reallocate the vector.
        auto [object, widget] = m_siblings[i];
        // An object without a widget passes its parent's frame on unchanged, so plain grouping
        // objects do not affect placement.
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
            // With pivot 0.5, a widget from 50 to 150 at scale 0.5 keeps its centre at 100 and
            // covers 75 to 125.
            const glm::vec2 scaled = glm::max(extent * w.scale, glm::vec2(0.0f));
            const glm::vec2 origin = pivotPoint - w.pivot * scaled;
            w.m_rect = {origin.x, origin.y, scaled.x, scaled.y};
            w.m_clip = frame.clip;
            w.m_pixelScale = frame.pixelScale * glm::max(w.scale, glm::vec2(0.0f));
            w.m_alpha = std::clamp(frame.alpha * w.color.a, 0.0f, 1.0f);
            w.m_layoutStamp = m_layoutStamp;
            // A disabled widget is neither drawn nor hit, yet its rectangle is still worked out
            // because its children are placed in it.
            if (w.isActiveAndEnabled())
                m_order.push_back(&w);
            // clipChildren narrows the clip for the children only; the widget itself keeps the
            // clip it was given.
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
        if (w->takesPointer() && w->rect().contains(p) && w->clipRect().contains(p))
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
    // Stored before the handlers run, so one that looks at or changes the hover finds the new
    // state.
    p.hovered = now;
    if (before && before->isActiveAndEnabled())
        before->hoverChanged(false);
    if (now)
        now->hoverChanged(true);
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
    // The same list is refilled on each call, so the returned reference shows the newest build.
    m_drawList.clear();
    DrawContext context(m_drawList, *m_measure, m_spans);
    for (const Widget* w : m_order)
        w->draw(context);
    return m_drawList;
}

} // namespace eng::ui
