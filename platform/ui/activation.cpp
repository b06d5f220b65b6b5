#include "platform/ui/activation.h"

#include "platform/scene/game_object.h"

namespace eng::ui {

namespace {

void setDescendants(GameObject& object, bool active) {
    // Index loop: enable and disable callbacks may add children.
    for (std::size_t i = 0; i < object.transform().childCount(); ++i) {
        GameObject& child = object.transform().child(i)->gameObject();
        if (child.isDestroying())
            continue;
        if (active) {
            setDescendants(child, true);
            child.setActive(true);
        } else {
            child.setActive(false);
            setDescendants(child, false);
        }
    }
}

} // namespace

void activate(GameObject& object, bool active) {
    if (object.isDestroying())
        return;
    // Deepest flags first when showing and the top first when hiding, so each component hears one
    // enable or disable, once the whole tree is in its new state.
    if (active) {
        setDescendants(object, true);
        object.setActive(true);
    } else {
        object.setActive(false);
        setDescendants(object, false);
    }
}

void activate(GameObject* object, bool active) {
    if (object)
        activate(*object, active);
}

} // namespace eng::ui
