#include "platform/engine/engine.h"

#include <algorithm>

namespace eng {

Engine::Engine(std::uint64_t seed) : m_random(seed), m_scene(m_time, this), m_scenes(m_scene) {}

Engine::~Engine() {
    // Components' onDestroy may still use the engine's services, so the scene goes first.
    m_scene.clearAll();
}

void Engine::addSystem(EngineSystem& system) {
    m_systems.push_back(&system);
}

void Engine::removeSystem(EngineSystem& system) {
    std::erase(m_systems, &system);
}

void Engine::setService(std::type_index type, void* service) {
    for (auto& [t, s] : m_services) {
        if (t == type) {
            s = service;
            return;
        }
    }
    m_services.emplace_back(type, service);
}

void* Engine::findService(std::type_index type) const {
    for (const auto& [t, s] : m_services)
        if (t == type)
            return s;
    return nullptr;
}

bool Engine::start(std::string_view scene) {
    if (!m_scenes.loadScene(scene))
        return false;
    m_scenes.applyPendingLoad();
    m_scene.flushDestroyed();
    return true;
}

void Engine::runFrame(double realSeconds) {
    const int steps = m_time.beginFrame(realSeconds);
    // Playback follows the game clock; the ad service and haptics run on real time, so an advert's
    // countdown and a rumble go on while the game is paused.
    m_audio.advance(m_time.deltaTime());
    m_ads.update(m_time.unscaledDeltaTime());
    m_haptics.update(m_time.unscaledDeltaTime());
    for (EngineSystem* s : m_systems)
        s->onInput(*this);
    for (int i = 0; i < steps; ++i) {
        m_scene.runStarts();
        m_scene.fixedUpdate();
        for (EngineSystem* s : m_systems)
            s->onFixedStep(*this, m_time.fixedDeltaTime());
    }
    m_scene.runStarts();
    m_scene.update();
    m_scene.runTimers();
    m_scene.lateUpdate();
    for (EngineSystem* s : m_systems)
        s->onDraw(*this);
    m_scene.flushDestroyed();
    if (m_scenes.hasPendingLoad()) {
        m_scenes.applyPendingLoad();
        // Copies that remove themselves on creation go before the first frame of the new scene.
        m_scene.flushDestroyed();
    }
}

} // namespace eng
