// Makes any object float up and down around its start height with the game clock.
// Tested by tests/vehicle/hover_test.cpp (it floats around its start height and leaves x and z to others).
#pragma once

#include "platform/scene/component.h"

namespace game {

class bobbingUFO : public eng::Component {
public:
    float floatStrength = 1.0f;

    void onStart() override;
    void onUpdate() override;

private:
    float originalY = 0.0f;
};

} // namespace game
