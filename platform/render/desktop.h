// The game on a desktop: the window, the renderer and the SDL event pump as one engine system.
// Events become the engine's input; window commands (close, full screen, F12 screenshot, F1
// inspector) are handled here; the screen's resolution requests reach the window.
#pragma once

#include "platform/engine/engine.h"
#include "platform/input/input_event.h"
#include "platform/input/sdl_input.h"
#include "platform/render/draw_registry.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/render/screenshot.h"
#include "platform/render/ui_drawer.h"
#include "platform/render/window.h"
#include "platform/store/files.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace eng {

struct DesktopSettings {
    WindowSettings window;
    std::filesystem::path screenshotFolder = "."; // where F12 saves
};

class Desktop : public EngineSystem, public ScreenBackend {
    struct Token {
        explicit Token() = default;
    };

public:
    // Null with `error` set (one line naming what is missing) when no window can be opened.
    static std::unique_ptr<Desktop> open(Engine& engine, const DesktopSettings& settings, std::string& error);
    Desktop(Token, Engine& engine);
    ~Desktop() override;
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    Window& window() { return *m_window; }
    const Window& window() const { return *m_window; }
    Renderer& renderer() { return *m_renderer; }
    const Renderer& renderer() const { return *m_renderer; }

    // The next drawn frame is written to `file`; lastScreenshot() then tells how it went.
    void requestScreenshot(std::filesystem::path file);
    const std::optional<IoResult>& lastScreenshot() const { return m_lastScreenshot; }
    // The next drawn frame is kept in capture() (tools and tests look at it).
    void requestCapture() { m_captureWanted = true; }
    const Picture& capture() const { return m_capture; }

    void toggleFullScreen();

    void onInput(Engine& engine) override;
    void onDraw(Engine& engine) override;
    void applyResolution(int width, int height, bool fullScreen, int refreshRate) override;

private:
    // The window's own commands and the inspector's input; true when the game must not see it.
    bool handle(const InputEvent& event);
    void reportScreen();

    Engine& m_engine;
    DrawRegistry m_draws; // what the renderer draws of the engine's scene
    DesktopSettings m_settings;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<Renderer> m_renderer;
    UiDrawer m_uiDrawer;
    SdlInput m_sdlInput;
    std::optional<std::filesystem::path> m_screenshotFile;
    std::optional<IoResult> m_lastScreenshot;
    bool m_captureWanted = false;
    Picture m_capture;
};

} // namespace eng
