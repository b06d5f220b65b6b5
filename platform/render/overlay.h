// Things drawn over the 3D scene inside the renderer's ImGui frame: the UI toolkit's widgets and
// debug tools. They draw with ImGui (draw lists, windows) in window pixels; headless, nothing calls them.
#pragma once

#include <vector>

namespace eng {

class Engine;

class Overlay {
public:
    virtual ~Overlay() = default;
    // Called once per drawn frame while an ImGui frame is open.
    virtual void drawOverlay(Engine& engine) = 0;
};

class Overlays {
public:
    // Lower layers draw first; equal layers in the order they were added. One added while the
    // overlays are being drawn starts with the next frame.
    void add(Overlay& overlay, int layer = 0);
    // Safe while the overlays are being drawn: the removed one is skipped from then on.
    void remove(Overlay& overlay);
    void drawAll(Engine& engine);
    std::size_t size() const;

private:
    struct Entry {
        Overlay* overlay;
        int layer;
    };
    void insert(Entry entry);

    std::vector<Entry> m_entries;
    std::vector<Entry> m_added; // while drawing
    bool m_drawing = false;
};

} // namespace eng
