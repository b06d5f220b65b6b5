/*
 * Opens an SDL window with an OpenGL 3.3 core context and handles its size, full screen and buffer
 * swaps. open() goes step by step, from video and gamepads through GL attributes, window and icon
 * to context and swap interval, and each step relies on those before it. What has been acquired is
 * recorded in the Window at once, so a failure at any step just returns null and the destructor
 * releases what was reached. Later calls work on the one SDL window, and those about display modes
 * first ask which display it is on.
 */
#include "platform/render/window.h"

#include "platform/log/log.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace eng {
namespace {

// Shared by both refusals in open(), so they read the same whether caught before or after SDL
// starts.
constexpr const char* kNoDisplay = "no display to open a window on; run with --headless, or under xvfb-run";

} // namespace

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
    // make_unique needs a public constructor; the private Token keeps code outside the class from
    // using it.
    auto w = std::make_unique<Window>(Token{});
    SDL_SetHint(SDL_HINT_APP_NAME, "boostrun");
    // Without a display SDL would try each of its drivers, and the Wayland library says on stderr what
    // it misses, before falling back to drawing off screen; a driver chosen by hand is tried as asked.
    const bool noDisplay =
        !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER");
    if (!settings.offScreenAllowed && noDisplay) {
        error = kNoDisplay;
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + "); try --headless";
        return nullptr;
    }
    // Set straight after the start succeeds, so that the returns below also shut the video
    // subsystem down.
    w->m_videoInit = true;
    // Second check, for the case where the environment names a display or driver but SDL still
    // ends up off screen.
    if (!settings.offScreenAllowed && std::string_view(w->videoDriver()) == "offscreen") {
        error = kNoDisplay;
        return nullptr;
    }
    // Gamepads are a bonus: without them the keyboard, mouse and touch still play.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        w->m_padsInit = true;
    else
        log::warn("gamepads unavailable: {}", SDL_GetError());

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both. The reset clears what an earlier window may have asked for.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // With high DPI allowed, the window may have more pixels than window units, which is why
    // size() and drawableSize() are separate.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (settings.fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->m_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   settings.width, settings.height, flags);
    if (!w->m_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // The icon is used only when the byte count fits exactly: 32 x 32 needs 4096 bytes. Otherwise
    // the window opens without it. The cast comes first so that the product is worked out in
    // size_t.
    if (settings.iconSize > 0 &&
        settings.iconRgba.size() == static_cast<std::size_t>(settings.iconSize) * settings.iconSize * 4) {
        // SDL copies the pixels, so the surface only borrows them for the call.
        std::vector<std::uint8_t> pixels = settings.iconRgba;
        // 32 bits per pixel and iconSize * 4 bytes per row. RGBA32 means the bytes lie in the
        // order R, G, B, A on any machine. A failure here costs only the icon.
        if (SDL_Surface* icon =
                SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), settings.iconSize, settings.iconSize, 32,
                                                   settings.iconSize * 4, SDL_PIXELFORMAT_RGBA32)) {
            SDL_SetWindowIcon(w->m_window, icon);
            SDL_FreeSurface(icon);
        }
    }
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
        error =
            std::string("OpenGL 3.3 core profile is not available on this display (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    // epoxy gives the version as major * 10 + minor, so 3.3 is 33. It asks the current context,
    // hence the call before it.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 core profile is not available on this display (it offers " +
                std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) + ")";
        return nullptr;
    }
    // The swap interval belongs to the current context, so this comes after it is made current.
    // m_vsync tells what the driver accepted, not what was asked for.
    w->m_vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync)
        SDL_GL_SetSwapInterval(0);
    log::info("window {}x{} on \"{}\": {}, {}{}", settings.width, settings.height, w->videoDriver(),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)), w->m_vsync ? ", vsync" : "");
    if (std::string_view(w->videoDriver()) == "offscreen")
        log::warn("no display found: drawing off screen, where nothing can be seen");
    return w;
}

// Releases in reverse order of opening: the context before its window, and the window before the
// video subsystem it depends on. The checks let it run on a window that was only partly opened.
Window::~Window() {
    if (m_context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_padsInit)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (m_videoInit)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// SDL gives null while no video driver is running; "none" lets callers build a string_view from
// the result without checking.
const char* Window::videoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "none";
}

glm::ivec2 Window::size() const {
    glm::ivec2 s;
    SDL_GetWindowSize(m_window, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 s;
    SDL_GL_GetDrawableSize(m_window, &s.x, &s.y);
    return s;
}

// SDL's desktop full screen flag contains this bit as well, so both kinds of full screen count.
bool Window::fullScreen() const {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::setFullScreen(bool fullScreen) {
    if (SDL_SetWindowFullscreen(m_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::warn("full screen {}: {}", fullScreen ? "on" : "off", SDL_GetError());
}

// On a 1920x1080 desktop, asking for 1280x720 in full screen switches the display mode, while
// asking for 1920x1080 does not. refreshRate matters only when a mode is looked up; a windowed
// size ignores it.
void Window::setResolution(int width, int height, bool fullScreen, int refreshRate) {
    if (!fullScreen) {
        // Full screen is left first, so that the new size applies to an ordinary window.
        if (this->fullScreen())
            setFullScreen(false);
        SDL_SetWindowSize(m_window, width, height);
        return;
    }
    // SDL gives a negative index on failure; the first display is used then.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(display, &desktop);
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    wanted.refresh_rate = refreshRate;
    SDL_DisplayMode closest{};
    if ((width == desktop.w && height == desktop.h) ||
        !SDL_GetClosestDisplayMode(display, &wanted, &closest)) {
        // The desktop's own size, or no mode near it: full screen without switching the display.
        setFullScreen(true);
        return;
    }
    // The mode is set first because real full screen takes the mode stored for the window. If
    // either call fails, the desktop's full screen still gives the player a full picture.
    if (SDL_SetWindowDisplayMode(m_window, &closest) != 0 ||
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0) {
        log::warn("display mode {}x{}: {}; using the desktop's full screen", closest.w, closest.h,
                  SDL_GetError());
        setFullScreen(true);
    }
}

// A failed count is negative, so the loop does not run, and a mode that cannot be read is left
// out. The raw list goes through normaliseResolutions() before it is returned.
std::vector<Resolution> Window::displayModes() const {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(m_window));
    std::vector<Resolution> modes;
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display, i, &m) == 0)
            modes.push_back({m.w, m.h, m.refresh_rate});
    }
    return normaliseResolutions(std::move(modes));
}

// With vsync on, this call may wait for the display.
void Window::swap() {
    SDL_GL_SwapWindow(m_window);
}

} // namespace eng
