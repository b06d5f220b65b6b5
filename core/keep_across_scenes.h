// Keeps the first object that carries it alive across scene loads; any later carrier removes itself.
// Tested by tests/core/game_parameter_test.cpp (only the first carrier survives, and stays across a reload).
#pragma once

#include "platform/scene/component.h"

namespace game {

class KeepAcrossScenes : public eng::Component {
public:
    static inline bool b_GlobalObject = false;

    void onCreate() override;
};

} // namespace game
