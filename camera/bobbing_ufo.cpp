/*
 * Adds a sine of the scene time to the height saved at start, so offsets never accumulate, and x
 * and z keep their current values.
 */
#include "camera/bobbing_ufo.h"

#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

#include <cmath>

namespace game {

void bobbingUFO::onStart() {
    originalY = transform().position().y;
}

void bobbingUFO::onUpdate() {
    const glm::vec3 current = transform().position();
    const float wave = static_cast<float>(std::sin(scene().time().time()));
    transform().setPosition({current.x, originalY + floatStrength * wave, current.z});
}

} // namespace game
