// Marks the booster template's root, so the vehicle can tell its boosters from its other parts.
#pragma once

#include "platform/scene/component.h"

namespace game {

class UfoBooster : public eng::Component {};

} // namespace game
