// Marks the booster template's root, so the vehicle can tell its boosters from its other parts.
// Tested through tests/content/vehicle_scenario_test.cpp (both boosters of the built vehicle carry it) and
// tests/run/level_handler_test.cpp (the dropped boosters are found by it).
#pragma once

#include "platform/scene/component.h"

namespace game {

class UfoBooster : public eng::Component {};

} // namespace game
