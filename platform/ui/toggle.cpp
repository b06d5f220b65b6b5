/*
 * Flips a button's on/off value and keeps grouped toggles exclusive. Turning one on walks the
 * whole tree of its scope and turns off the others with the same group number. No list of members
 * is kept, so moving a toggle or changing its group needs no bookkeeping.
 */
#include "platform/ui/toggle.h"

#include "platform/scene/game_object.h"
#include "platform/ui/widget.h"

#include <algorithm>

namespace eng::ui {

namespace {

template <typename Fn> void forEachToggle(GameObject& object, Fn&& fn) {
    if (object.isDestroying())
        return;
    if (auto* t = object.getComponent<Toggle>())
        fn(*t);
    for (std::size_t i = 0; i < object.transform().childCount(); ++i)
        forEachToggle(object.transform().child(i)->gameObject(), fn);
}

// The tree a group lives in: the nearest UI root, else the top of the object's tree.
GameObject& groupScope(const Toggle& toggle) {
    if (auto* root = toggle.gameObject().getComponentInParent<UiRoot>())
        return root->gameObject();
    return toggle.gameObject().transform().root().gameObject();
}

} // namespace

void Toggle::setValue(bool value, bool notify) {
    if (value == m_value)
        return;
    if (value && group != 0) {
        // The nested calls pass false and so skip this branch, which ends the recursion after one
        // level.
        forEachToggle(groupScope(*this), [&](Toggle& other) {
            if (&other != this && other.group == group)
                other.setValue(false, notify);
        });
    }
    m_value = value;
    if (notify)
        onChange(m_value);
}

void Toggle::clicked() {
    // The value changes first, so whatever Button::clicked() runs sees the new one.
    setValue(group != 0 ? true : !m_value);
    Button::clicked();
}

void Toggle::draw(DrawContext& context) const {
    Button::draw(context);
    if (!m_value)
        return;
    const Rect& r = rect();
    // A 96 by 96 box with markInset 0.2 gets a margin of 19.2 and a mark 57.6 wide.
    const float inset = std::min(r.w, r.h) * markInset;
    const Rect mark{r.x + inset, r.y + inset, r.w - 2.0f * inset, r.h - 2.0f * inset};
    context.rect(*this, mark, fade(markColor * look()), std::max(0.0f, cornerRadius - 4.0f));
}

} // namespace eng::ui
