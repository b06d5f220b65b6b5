// The screen the game draws on: its size, the full-screen flag, the display's resolutions and the
// anti-aliasing request. The desktop window applies changes; without a window (headless) the screen
// keeps what it was told, so game logic that sets resolutions runs and tests the same way.
#pragma once

#include <vector>

namespace eng {

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0; // Hz; 0 = the platform's default
    friend bool operator==(const Resolution&, const Resolution&) = default;
};

struct RenderSettings {
    // Requested multisample count; the renderer uses the nearest one the hardware offers.
    int antiAliasing = 0;
    // The display's supported modes, smallest first; filled when the window opens.
    std::vector<Resolution> resolutions;
};

// Implemented by the window that really changes size and mode.
class ScreenBackend {
public:
    virtual ~ScreenBackend() = default;
    virtual void applyResolution(int width, int height, bool fullScreen, int refreshRate) = 0;
};

class Screen {
public:
    static constexpr int kMinSize = 64;
    static constexpr int kMaxSize = 16384;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool fullScreen() const { return m_fullScreen; }

    // Sizes outside kMinSize..kMaxSize are refused with a log line.
    bool setResolution(int width, int height, bool fullScreen, int refreshRate = 0);
    void setFullScreen(bool fullScreen) { setResolution(m_width, m_height, fullScreen); }

    // The window side: who applies requests, and what the window really became.
    void setBackend(ScreenBackend* backend) { m_backend = backend; }
    bool hasBackend() const { return m_backend != nullptr; }
    void reportSize(int width, int height);
    void reportFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }

private:
    ScreenBackend* m_backend = nullptr;
    int m_width = 1280;
    int m_height = 720;
    bool m_fullScreen = false;
};

// Smallest first (width, then height, then refresh rate), without repeats or empty modes.
std::vector<Resolution> normaliseResolutions(std::vector<Resolution> modes);

// The multisample count to use for a request: 0, 2, 4 or 8, never above what the hardware offers;
// other requests go to the nearest of those (ties to the lower one).
int supportedSamples(int requested, int hardwareMax);

} // namespace eng
