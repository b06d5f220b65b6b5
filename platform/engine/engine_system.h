// A part of the engine that hooks into the frame (input, physics, renderer), and what such a system
// needs of the engine it joins, for systems whose own files do not include the whole engine.
// Tested by tests/platform/engine/engine_test.cpp (a system sees the input, every fixed step and the draw in
// the frame's order, and no fixed step at time scale zero).
#pragma once

namespace eng {

class Engine;
class Scene;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void onInput(Engine&) {}
    // After the components' onFixedUpdate of one step.
    virtual void onFixedStep(Engine&, float) {}
    virtual void onDraw(Engine&) {}
};

// The same as Engine::addSystem and Engine::removeSystem.
void addEngineSystem(Engine& engine, EngineSystem& system);
void removeEngineSystem(Engine& engine, EngineSystem& system);
// The scene the engine runs; its services are where a system offers itself to components.
Scene& engineScene(Engine& engine);

} // namespace eng
