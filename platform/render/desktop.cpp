/*
 * Ties the window, the renderer and SDL input to the engine as one of its systems. Opening creates
 * the window, then the renderer, and only then hooks into the engine's services; the destructor
 * undoes this in reverse. Each frame, onInput passes events through handle, and onDraw renders,
 * publishes the statistics, takes a capture if wanted and swaps. Size changes go through
 * reportScreen, which keeps the screen, the UI and the input in agreement.
 */
#include "platform/render/desktop.h"

#include "platform/engine/debug_counters.h"
#include "platform/input/input.h"
#include "platform/input/sdl_events.h"
#include "platform/log/log.h"
#include "platform/render/debug_panel.h"
#include "platform/render/screenshot.h"
#include "platform/ui/toolkit.h"

#include <SDL.h>

#include <ctime>

namespace eng {

std::unique_ptr<Desktop> Desktop::open(Engine& engine, const DesktopSettings& settings, std::string& error) {
    auto desktop = std::make_unique<Desktop>(Token{}, engine);
    desktop->m_settings = settings;
    desktop->m_window = Window::open(settings.window, error);
    // Returning here or after the renderer fails destroys the half-built desktop, whose destructor
    // then finds no renderer and leaves the engine's hooks alone.
    if (!desktop->m_window)
        return nullptr;
    desktop->m_renderer = Renderer::create(*desktop->m_window, error);
    if (!desktop->m_renderer)
        return nullptr;

    engine.render().resolutions = desktop->m_window->displayModes();
    engine.overlays().add(desktop->m_uiDrawer);
    engine.ui().setTextMeasure(&desktop->m_uiDrawer);
    engine.screen().setBackend(desktop.get());
    desktop->reportScreen();
    // SDL_OpenURL returns 0 on success, which becomes true for the caller.
    engine.setUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    engine.addSystem(*desktop);
    return desktop;
}

Desktop::Desktop(Token, Engine& engine)
    : m_engine(engine), m_draws(engine.scene()), m_sdlInput(engine.input()) {}

Desktop::~Desktop() {
    // Runs even when open failed before addSystem, so removeSystem has to accept a system that was
    // not added.
    m_engine.removeSystem(*this);
    // The hooks are installed only after the renderer exists, so its presence tells whether there
    // is anything to unhook. They point into this object and must not outlive it.
    if (m_renderer) {
        m_engine.screen().setBackend(nullptr);
        m_engine.setUrlOpener(nullptr);
        m_engine.overlays().remove(m_uiDrawer);
        m_engine.ui().setTextMeasure(nullptr);
    }
    // The renderer's GL objects go while the window's context still exists.
    m_renderer.reset();
    m_window.reset();
}

// The screen and the UI get drawable pixels, while input gets the window's own units, in which
// pointer positions arrive. The two can differ on high-density displays, so they must not be
// swapped.
void Desktop::reportScreen() {
    const glm::ivec2 pixels = m_window->drawableSize();
    m_engine.screen().reportSize(pixels.x, pixels.y);
    m_engine.screen().reportFullScreen(m_window->fullScreen());
    m_engine.ui().setScreenSize(pixels);
    const glm::ivec2 size = m_window->size();
    m_engine.input().setWindowSize(size.x, size.y);
}

void Desktop::applyResolution(int width, int height, bool fullScreen, int refreshRate) {
    m_window->setResolution(width, height, fullScreen, refreshRate);
    reportScreen();
}

void Desktop::toggleFullScreen() {
    m_window->setFullScreen(!m_window->fullScreen());
    reportScreen();
}

// Only notes the path; the file is written in the next onDraw. A second request before then
// replaces the first.
void Desktop::requestScreenshot(std::filesystem::path file) {
    m_screenshotFile = std::move(file);
}

// Returns true to claim the event for the desktop and false to let it pass on.
bool Desktop::handle(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
    case T::Quit:
        m_engine.quit();
        return true;
    case T::ToggleFullScreen:
        toggleFullScreen();
        return true;
    case T::Screenshot:
        requestScreenshot(screenshotPath(m_settings.screenshotFolder, std::time(nullptr)));
        return true;
    case T::ToggleInspector:
        m_renderer->debugPanel().toggle();
        return true;
    case T::Resized:
        reportScreen();
        return true;
    case T::PointerDown:
        // A press on the inspector's window is the inspector's; its release still goes through.
        return m_renderer->uiWantsPointer();
    case T::ButtonDown:
        // Typing into one of the inspector's fields.
        return e.source == InputSource::Keyboard && m_renderer->uiWantsKeyboard();
    default:
        return false;
    }
}

void Desktop::onInput(Engine&) {
    const glm::ivec2 size = m_window->size();
    m_sdlInput.poll(SdlEventContext{size.x, size.y}, [this](const SDL_Event& raw, const InputEvent& e) {
        // The renderer sees each raw event first, including those handle then claims.
        m_renderer->processEvent(raw);
        return handle(e);
    });
}

void Desktop::onDraw(Engine& engine) {
    m_renderer->render(engine, m_draws);
    const RenderStats& stats = m_renderer->stats();
    // Set after rendering, so the inspector, drawn inside render, lists the previous frame's
    // values for these counters.
    DebugCounters& counters = engine.counters();
    counters.set("render.drawCalls", stats.drawCalls);
    counters.set("render.instances", stats.instances);
    counters.set("render.triangles", static_cast<double>(stats.triangles));
    counters.set("render.samples", stats.samples);
    counters.set("render.sceneMs", stats.sceneMs);
    counters.set("render.gatherMs", stats.gatherMs);
    if (m_screenshotFile || m_captureWanted) {
        // Must come before the swap, after which the back buffer's contents are undefined.
        m_renderer->readPixels(m_capture);
        m_captureWanted = false;
    }
    if (m_screenshotFile) {
        m_lastScreenshot = writePng(*m_screenshotFile, m_capture.size, m_capture.rgba);
        if (m_lastScreenshot->ok)
            log::info("screenshot {} ({}x{})", m_screenshotFile->string(), m_capture.size.x,
                      m_capture.size.y);
        else
            log::error("screenshot not saved: {}", m_lastScreenshot->error);
        // Cleared after a failed save as well, so an unwritable path is not tried again every
        // frame.
        m_screenshotFile.reset();
    }
    m_window->swap();
}

} // namespace eng
