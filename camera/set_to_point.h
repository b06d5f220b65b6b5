// Makes its object copy the world position of another object every frame (carries a target point or
// a camera rig along with a moving object).
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"

namespace game {

class SetToPoint : public eng::Component {
public:
    // The object whose world position is copied.
    eng::Handle<eng::GameObject> m_Transform;

    void onStart() override;
    void onUpdate() override;
};

} // namespace game
