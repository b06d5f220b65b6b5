// The engine object: owns the clock, the random generator, the scene, the input state and the
// screen, and runs one frame as input, fixed steps, frame updates, timed routines, late updates,
// draw, destruction, scene load.
//
// The services it owns are only declared here: a file that uses one includes that service's own
// header, so a change to one service does not rebuild everything that includes the engine.
#pragma once

#include "platform/engine/engine_system.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class AdService;
class Audio;
class DebugCounters;
class Haptics;
class Input;
class Overlays;
class Random;
struct RenderSettings;
class Screen;

namespace ui {
class Localisation;
class Toolkit;
} // namespace ui

// Opens a checked web address; returns whether it was handed to the system.
using UrlOpener = std::function<bool(const std::string& url)>;

class Engine {
public:
    explicit Engine(std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return m_time; }
    Random& random() { return *m_random; }
    Scene& scene() { return m_scene; }
    SceneManager& scenes() { return m_scenes; }
    // The UI toolkit's shared state: language, UI sound volume, text metrics, pointers, drawing.
    ui::Toolkit& ui() { return *m_ui; }
    ui::Localisation& localisation();
    RenderSettings& render() { return *m_render; }
    Audio& audio() { return *m_audio; }
    AdService& ads() { return *m_ads; }
    Haptics& haptics() { return *m_haptics; }
    Input& input() { return *m_input; }
    Screen& screen() { return *m_screen; }
    Overlays& overlays() { return *m_overlays; }
    DebugCounters& counters() { return *m_counters; }

    // Systems run in the order they were added; the engine does not own them.
    void addSystem(EngineSystem& system);
    void removeSystem(EngineSystem& system);

    // Loads `scene` at once (start-up), so the first frame already runs it.
    bool start(std::string_view scene);
    void runFrame(double realSeconds);
    void quit() { m_quit = true; }
    // The game goes on after all (a question it must ask before it ends).
    void cancelQuit() { m_quit = false; }
    bool quitRequested() const { return m_quit; }

    // Only http:// and https:// addresses without control characters are opened; anything else,
    // or any address while no opener is set (headless), is refused with a log line.
    bool openUrl(std::string_view url);
    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }

    // The program's count of heap allocations so far (heapAllocations in heap_count.h, in a program
    // that links eng_heap_count); with it each frame's allocations are measured and published as the
    // counters kLastFrameAllocations and kWorstAllocationsSinceLoad for the inspector.
    using HeapCounter = std::uint64_t (*)();
    void setHeapCounter(HeapCounter count) { m_heapCounter = count; }
    static constexpr std::string_view kLastFrameAllocations = "heap.allocations.lastFrame";
    // The frame that loads a scene builds it and is left out; the worst of the frames after it.
    static constexpr std::string_view kWorstAllocationsSinceLoad = "heap.allocations.worstSinceLoad";
    std::uint64_t lastFrameAllocations() const { return m_lastAllocations; }
    std::uint64_t worstAllocationsSinceLoad() const { return m_worstAllocations; }

private:
    void countAllocations(std::uint64_t before, bool loaded);
    void routePointersToUi();
    // Keys and pads move the UI's focus and press what it rests on (or the run's hold area).
    void routeKeysToUi();

    // Declared before the scene, so components can still reach them while the scene is torn down.
    std::unique_ptr<Audio> m_audio;
    std::unique_ptr<AdService> m_ads;
    std::unique_ptr<Haptics> m_haptics;
    Time m_time;
    std::unique_ptr<Random> m_random;
    std::unique_ptr<ui::Toolkit> m_ui; // before the scene: widgets leave it as the scene is torn down
    Scene m_scene;
    SceneManager m_scenes;
    std::unique_ptr<RenderSettings> m_render;
    std::unique_ptr<Input> m_input;
    std::unique_ptr<Screen> m_screen;
    std::unique_ptr<Overlays> m_overlays;
    std::unique_ptr<DebugCounters> m_counters;
    UrlOpener m_urlOpener;
    std::vector<EngineSystem*> m_systems;
    bool m_quit = false;
    HeapCounter m_heapCounter = nullptr;
    std::uint64_t m_lastAllocations = 0;
    std::uint64_t m_worstAllocations = 0;
};

} // namespace eng
