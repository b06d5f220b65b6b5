#include "platform/engine/engine.h"

#include "platform/ads/ad_service.h"
#include "platform/audio/audio.h"
#include "platform/engine/debug_counters.h"
#include "platform/engine/web_address.h"
#include "platform/haptics/haptics.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/render/overlay.h"
#include "platform/render/screen.h"
#include "platform/ui/toolkit.h"

#include <algorithm>

namespace eng {

Engine::Engine(std::uint64_t seed)
    : m_audio(std::make_unique<Audio>()), m_ads(std::make_unique<AdService>()),
      m_haptics(std::make_unique<Haptics>()), m_random(std::make_unique<Random>(seed)),
      m_ui(std::make_unique<ui::Toolkit>()), m_scene(m_time, this), m_scenes(m_scene),
      m_render(std::make_unique<RenderSettings>()), m_input(std::make_unique<Input>()),
      m_screen(std::make_unique<Screen>()), m_overlays(std::make_unique<Overlays>()),
      m_counters(std::make_unique<DebugCounters>()) {
    // What the scene's widgets and sound sources reach without knowing the engine.
    m_scene.services().provide(m_ui.get());
    m_scene.services().provide(m_audio.get());
}

Engine::~Engine() {
    // Components' onDestroy may still use the engine's services, so the scene goes first.
    m_scene.clearAll();
}

ui::Localisation& Engine::localisation() {
    return m_ui->localisation();
}

void Engine::addSystem(EngineSystem& system) {
    m_systems.push_back(&system);
}

void Engine::removeSystem(EngineSystem& system) {
    std::erase(m_systems, &system);
}

void addEngineSystem(Engine& engine, EngineSystem& system) {
    engine.addSystem(system);
}

void removeEngineSystem(Engine& engine, EngineSystem& system) {
    engine.removeSystem(system);
}

Scene& engineScene(Engine& engine) {
    return engine.scene();
}

bool Engine::start(std::string_view scene) {
    if (!m_scenes.loadScene(scene))
        return false;
    m_scenes.applyPendingLoad();
    m_scene.flushDestroyed();
    return true;
}

void Engine::runFrame(double realSeconds) {
    const std::uint64_t allocationsBefore = m_heapCounter ? m_heapCounter() : 0;
    const int steps = m_time.beginFrame(realSeconds);
    // Playback follows the game clock; the ad service and haptics run on real time, so an advert's
    // countdown and a rumble go on while the game is paused.
    m_audio->advance(m_time.deltaTime());
    m_ads->update(m_time.unscaledDeltaTime());
    m_haptics->update(m_time.unscaledDeltaTime());
    m_input->beginFrame();
    // Headless, the screen is whatever the game last set; scripted pointers and the UI follow it.
    if (!m_screen->hasBackend()) {
        m_input->setWindowSize(m_screen->width(), m_screen->height());
        m_ui->setScreenSize({m_screen->width(), m_screen->height()});
    }
    for (EngineSystem* s : m_systems)
        s->onInput(*this);
    routePointersToUi();
    routeKeysToUi();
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
    const bool loads = m_scenes.hasPendingLoad();
    if (loads) {
        m_scenes.applyPendingLoad();
        // Copies that remove themselves on creation go before the first frame of the new scene.
        m_scene.flushDestroyed();
    }
    if (m_heapCounter)
        countAllocations(allocationsBefore, loads);
}

void Engine::countAllocations(std::uint64_t before, bool loaded) {
    m_lastAllocations = m_heapCounter() - before;
    m_worstAllocations = loaded ? 0 : std::max(m_worstAllocations, m_lastAllocations);
    m_counters->set(kLastFrameAllocations, static_cast<double>(m_lastAllocations));
    m_counters->set(kWorstAllocationsSinceLoad, static_cast<double>(m_worstAllocations));
}

void Engine::routePointersToUi() {
    // The UI works in drawable pixels, the input in window units; they differ on high-density screens.
    const glm::vec2 window = glm::max(glm::vec2(m_input->windowSize()), glm::vec2(1.0f));
    const glm::vec2 scale = m_ui->screenSize() / window;
    bool cancelled = false;
    for (const PointerEvent& e : m_input->pointerEvents()) {
        // The UI keeps -1 for "no pointer": the mouse is 0 there, fingers count from 1.
        const int id = e.id == kMousePointer ? 0 : static_cast<int>(e.id & 0x3fffffff) + 1;
        const glm::vec2 at = e.window * scale;
        switch (e.phase) {
        case PointerEvent::Phase::Down:
            m_ui->hideFocus();
            m_ui->pointerDown(id, at);
            cancelled = false;
            break;
        case PointerEvent::Phase::Move:
            m_ui->pointerMove(id, at);
            m_ui->hideFocus(); // the player has the mouse in hand again
            break;
        case PointerEvent::Phase::Up:
            m_ui->pointerUp(id, at);
            if (e.id != kMousePointer)
                m_ui->pointerLeave(id); // a lifted finger hovers nothing
            break;
        case PointerEvent::Phase::Cancel:
            // A cancel comes for every held pointer at once; the UI lets go of all of them.
            if (!cancelled)
                m_ui->cancelPointers();
            cancelled = true;
            break;
        }
    }
}

void Engine::routeKeysToUi() {
    using Key = ui::Toolkit::Key;
    if (m_input->focusLost())
        m_ui->cancelKeys();
    for (const ButtonEvent& e : m_input->buttonEvents()) {
        Key key;
        switch (e.button) {
        case Button::Fire1:
            key = e.down ? Key::Press : Key::Release;
            break;
        case Button::Back:
            key = Key::Back;
            break;
        case Button::Up:
            key = Key::Up;
            break;
        case Button::Down:
            key = Key::Down;
            break;
        case Button::Left:
            key = Key::Left;
            break;
        case Button::Right:
            key = Key::Right;
            break;
        case Button::Next:
            key = Key::Next;
            break;
        case Button::Previous:
            key = Key::Previous;
            break;
        case Button::Pause:
            continue; // the game's own
        }
        if (!e.down && key != Key::Release)
            continue;
        // What the UI used is not the game's too: Space on a button is no jump, Back that closes
        // a list does not also close the panel under it.
        if (m_ui->navigate(key) && e.down)
            m_input->takeButtonDown(e.button);
    }
}

bool Engine::openUrl(std::string_view url) {
    if (!isAllowedWebAddress(url)) {
        // The address is not echoed whole: it may hold control characters meant for a terminal.
        log::warn("web address refused (only http:// and https:// addresses without control characters "
                  "or spaces are opened; {} characters given)",
                  url.size());
        return false;
    }
    if (!m_urlOpener) {
        log::info("web address {} not opened: no window (headless)", url);
        return false;
    }
    const std::string copy(url);
    if (!m_urlOpener(copy)) {
        log::warn("web address {} could not be opened", copy);
        return false;
    }
    log::info("opened web address {}", copy);
    return true;
}

} // namespace eng
