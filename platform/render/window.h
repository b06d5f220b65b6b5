// The desktop window: SDL2 with an OpenGL 3.3 core context, windowed or full screen, and the
// display's modes. Opening fails with one line naming what is missing, never a crash.
// Tested by tests/platform/render/desktop_test.cpp (the display's modes smallest first, the drawable size
// after a resize, full screen on Alt+Enter and back on F11), tests/app/run_window_test.cpp (no display, or
// no OpenGL 3.3, is one line and exit 1), tests/app/error_lines_test.cpp (no display is the executable's
// only line on stderr) and tests/app/window_process_test.cpp (the frame cap).
#pragma once

#include "platform/render/screen.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace eng {

struct WindowSettings {
    std::string title = "boostrun";
    int width = 1280;
    int height = 720;
    bool fullScreen = false; // the desktop's full screen
    bool hidden = false;     // for tests: drawn and read back, never shown
    bool vsync = true;
    // False for a player's window: SDL's off-screen driver, which it falls back to without a display,
    // is refused before anything is opened (fine for pictures and measured runs, pointless to play).
    bool offScreenAllowed = true;
    // The window's icon for the task bar and switcher: iconSize x iconSize RGBA pixels, top row
    // first; none when empty.
    int iconSize = 0;
    std::vector<std::uint8_t> iconRgba;
};

class Window {
    struct Token {
        explicit Token() = default;
    };

public:
    explicit Window(Token) {}
    // Null with `error` set when there is no video device or no OpenGL 3.3 core profile.
    static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return m_window; }
    void* glContext() const { return m_context; }
    const char* videoDriver() const;

    glm::ivec2 size() const;         // window units (mouse coordinates)
    glm::ivec2 drawableSize() const; // pixels
    bool fullScreen() const;
    bool vsync() const { return m_vsync; }

    void setFullScreen(bool fullScreen);
    // In full screen a size other than the desktop's switches the display to the nearest mode.
    void setResolution(int width, int height, bool fullScreen, int refreshRate);
    std::vector<Resolution> displayModes() const;

    void swap();

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_vsync = false;
    bool m_videoInit = false;
    bool m_padsInit = false;
};

} // namespace eng
