// Demo and test scenes that are not part of play, reached with --level.
// Tested by tests/app/run_window_test.cpp (the RenderTest screenshot: sky, ground and the wall where they
// belong), tests/content/steady_frame_test.cpp (RenderTest's steady frames allocate nothing) and
// tests/content/vehicle_scenario_test.cpp (VehicleTest played through); no test starts ObstacleTest, a scene
// to watch by eye.
#pragma once

#include "content/scene_names.h"
#include "platform/scene/scene_manager.h"

namespace content {

// A demo of the renderer: primitives and an instanced brick wall ("--level RenderTest").
void registerRenderTestScene(eng::SceneManager& scenes);

// Obstacles broken by a pushed box ("--level ObstacleTest").
void registerObstacleTestScene(eng::SceneManager& scenes);
// The vehicle on a test track ("--level VehicleTest"); see vehicle_test_scene.h.
void registerVehicleTestScene(eng::SceneManager& scenes);

} // namespace content
