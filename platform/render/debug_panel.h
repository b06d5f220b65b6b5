// The debug inspector (F1): frame times, heap allocations per frame (where the program counts them),
// the object tree with transforms and active flags, and the engine's counters (draw calls, physics,
// ...). Drawn with ImGui inside the renderer's frame.
// Tested by tests/platform/render/desktop_test.cpp (F1 shows its window and hides it again) and
// tests/content/crowd_gl_test.cpp (while it is open the waypoint paths are drawn, and switched off in it they
// are gone); no test reads its frame times or counters.
#pragma once

#include <array>
#include <chrono>

namespace eng {

class Engine;
class GameObject;
struct RenderStats;

class DebugPanel {
public:
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    void toggle() { m_visible = !m_visible; }
    // The scene's debug shapes (waypoint paths and the like) over the picture, while visible.
    bool showShapes() const { return m_showShapes; }
    void setShowShapes(bool show) { m_showShapes = show; }

    // Records the time since the last call (the real frame time) every frame, and draws the window
    // when visible.
    void draw(Engine& engine, const RenderStats& stats);

private:
    void objectNode(GameObject& object);

    static constexpr int kHistory = 240;
    std::array<float, kHistory> m_frameMs{};
    int m_next = 0;
    int m_filled = 0;
    std::chrono::steady_clock::time_point m_last{};
    bool m_visible = false;
    bool m_showShapes = true;
};

} // namespace eng
