// The OpenGL renderer: the scene's mesh renderers through the best camera, lit by one directional
// light with a shadow map, a sky gradient behind, equal meshes drawn as instances, the particle
// systems' particles as camera-facing quads; then the overlays and the debug inspector inside one ImGui
// frame. Needs a current GL 3.3 context.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace eng {

class Engine;
class DebugPanel;
class DrawRegistry;
struct Picture;
class Window;

struct RenderStats {
    int drawCalls = 0; // every draw of the scene: shadow, opaque, sky, blended, particles
    int shadowDrawCalls = 0;
    int particleDrawCalls = 0;
    int instances = 0; // mesh renderers drawn
    int particles = 0; // particles drawn (live, visible and not empty)
    std::int64_t triangles = 0;
    int samples = 0; // multisamples in use
    bool cameraFound = false;
    // The frame's scene on this thread, from gathering what is drawn to the last pass handed to GL;
    // not the GPU's (or a software rasteriser's) own time, nor the overlays.
    double sceneMs = 0.0;
    double gatherMs = 0.0; // the part of it spent finding what to draw
    int uploads = 0;       // meshes first seen this frame, whose buffers were made
    double uploadMs = 0.0; // the part of the gathering spent making them
};

class Renderer {
    struct Token {
        explicit Token() = default;
    };

public:
    // Null with `error` set when a shader does not build or ImGui cannot start.
    static std::unique_ptr<Renderer> create(Window& window, std::string& error);
    explicit Renderer(Token);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame of the listed components into the window's back buffer (the caller swaps).
    // Also draws and empties the registry's debug shapes.
    void render(Engine& engine, DrawRegistry& draws);
    const RenderStats& stats() const;
    int maxSamples() const;

    // The frame just drawn, read back before the swap.
    void readPixels(Picture& picture) const;

    // Window events for ImGui's own windows (the inspector).
    void processEvent(const SDL_Event& event);
    // The pointer is over an ImGui window (or a field of it has the keyboard), so a press there is
    // not the game's.
    bool uiWantsPointer() const;
    bool uiWantsKeyboard() const;
    DebugPanel& debugPanel();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace eng
