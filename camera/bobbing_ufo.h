// Makes any object float up and down around its start height with the game clock.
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
