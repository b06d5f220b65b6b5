// The toolkit's activation: an object together with its whole widget tree. GameObject::setActive
// sets only the object's own flag, so a child that was set inactive stays hidden under an active
// parent; activate() sets the flag of the object and of every descendant.
#pragma once

namespace eng {
class GameObject;
}

namespace eng::ui {

void activate(GameObject& object, bool active);
// A missing object is ignored.
void activate(GameObject* object, bool active);

} // namespace eng::ui
