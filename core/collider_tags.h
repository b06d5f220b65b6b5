// The tags colliders carry, set by the builders and compared by the triggers that react to them. One
// name each, so a misspelt tag is a compile error instead of a pickup that silently never fires.
// Tested through the tests that tag colliders and fire triggers with these names:
// tests/world/pickups_test.cpp (which tags take each pickup), tests/run/level_triggers_test.cpp (the finish
// and the spring board fire only for their own) and tests/content/vehicle_scenario_test.cpp (the tag of each
// collider of the built vehicle).
#pragma once

namespace game::tag {

inline constexpr const char* kUfo = "Ufo";                 // the vehicle's body and its start collider
inline constexpr const char* kPlayer = "Player";           // the driver's limbs that may finish a run
inline constexpr const char* kPlayerBound = "PlayerBound"; // the vehicle's reach for loot and nitro
inline constexpr const char* kRagDol = "RagDol";           // the thrown driver's other limbs
inline constexpr const char* kBall = "Ball";               // the thrown driver's reach for jackpots and coins
inline constexpr const char* kLand = "Land";               // ground where the vehicle counts as landed

} // namespace game::tag
