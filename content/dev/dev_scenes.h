// Demo and test scenes that are not part of play, reached with --level.
#pragma once

#include "platform/scene/scene_manager.h"

namespace content {

// A demo of the renderer: primitives and an instanced brick wall ("--level RenderTest").
inline constexpr const char* kRenderTestScene = "RenderTest";
void registerRenderTestScene(eng::SceneManager& scenes);

// Obstacles broken by a pushed box ("--level ObstacleTest").
inline constexpr const char* kObstacleTestScene = "ObstacleTest";
void registerObstacleTestScene(eng::SceneManager& scenes);
// The vehicle on a test track ("--level VehicleTest"); see vehicle_test_scene.h.
void registerVehicleTestScene(eng::SceneManager& scenes);

} // namespace content
