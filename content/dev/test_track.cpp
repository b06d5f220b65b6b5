/*
 * Assembles the test track inside one build batch: ground and landing patch share the stretch from
 * beginZ to beginZ + length, gate and ramp both start from startLineZ, and the ramp's top is
 * passed back.
 */
#include "content/dev/test_track.h"

namespace content {

TrackParts buildTestTrack(eng::Scene& scene, const TrackSettings& s) {
    eng::Scene::BuildBatch batch(scene);
    TrackParts parts;
    const float endZ = s.beginZ + s.length;
    parts.ground = &buildGround(scene, s.beginZ, endZ, s.width, {0.36f, 0.56f, 0.27f, 1.0f});
    parts.land = &buildLandPatch(scene, s.beginZ, endZ, s.width);
    buildStartGate(scene, s.startLineZ, s.width);
    const RampParts ramp = buildRamp(scene, s.startLineZ, s.rampLength, s.rampAngle, s.rampWidth);
    parts.ramp = ramp.ramp;
    parts.rampTopZ = ramp.topZ;
    parts.rampTopY = ramp.topY;
    return parts;
}

} // namespace content
