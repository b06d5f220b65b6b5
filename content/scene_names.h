// The names of the scenes the game builds itself. A level file names its own scene, and must not take
// one of these: loading it would build the built-in scene instead of the level.
#pragma once

#include <array>
#include <string_view>

namespace content {

inline constexpr const char* kStartScene = "Splash";
inline constexpr const char* kMenuScene = "GameMenu";
inline constexpr const char* kRenderTestScene = "RenderTest";
inline constexpr const char* kObstacleTestScene = "ObstacleTest";
inline constexpr const char* kVehicleTestScene = "VehicleTest";
inline constexpr const char* kVehicleTestAutoScene = "VehicleTestAuto";

inline constexpr std::array<std::string_view, 6> kBuiltInScenes{
    kStartScene, kMenuScene, kRenderTestScene, kObstacleTestScene, kVehicleTestScene, kVehicleTestAutoScene,
};

} // namespace content
