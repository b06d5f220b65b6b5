// The two trigger volumes that steer the run: the finish, which ends the run as a win when the
// player reaches it, and a spring board, which launches the vehicle during its run-up. Each fires
// once per scene load.
#pragma once

#include "platform/physics/collider.h"
#include "platform/scene/component.h"

namespace game {

// On the finish trigger volume; its mesh is only an editing aid and is hidden at start.
class NextLevel : public eng::Component {
public:
    void onStart() override;
    void onTriggerEnter(eng::Collider& other) override;

    bool entered() const { return b_EnterTriger; }

private:
    bool b_EnterTriger = false;
};

// On a spring board's trigger volume: the vehicle's first touch uses it up, and launches it only
// while the vehicle is still in its run-up.
class SpringBoardTrigger : public eng::Component {
public:
    void onTriggerEnter(eng::Collider& other) override;

    bool entered() const { return b_TriggerEnter; }

private:
    bool b_TriggerEnter = false;
};

} // namespace game
