/*
 * Passes a checked size request to the backend, whose window answers through reportSize, or stores
 * it directly when no backend is set, and reduces display modes and multisample requests to usable
 * values.
 */
#include "platform/render/screen.h"

#include "platform/log/log.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace eng {

bool Screen::setResolution(int width, int height, bool fullScreen, int refreshRate) {
    if (width < kMinSize || height < kMinSize || width > kMaxSize || height > kMaxSize) {
        log::warn("screen size {}x{} refused: width and height must be {}..{}", width, height, kMinSize,
                  kMaxSize);
        return false;
    }
    // True here means only that the request was handed on; the stored size and flag stay as they
    // were.
    if (m_backend) {
        // The window reports back what it really became (a display may refuse a size).
        m_backend->applyResolution(width, height, fullScreen, refreshRate);
        return true;
    }
    m_width = width;
    m_height = height;
    m_fullScreen = fullScreen;
    return true;
}

void Screen::reportSize(int width, int height) {
    m_width = width;
    m_height = height;
}

std::vector<Resolution> normaliseResolutions(std::vector<Resolution> modes) {
    std::erase_if(modes, [](const Resolution& r) { return r.width <= 0 || r.height <= 0; });
    const auto key = [](const Resolution& r) { return std::tie(r.width, r.height, r.refreshRate); };
    std::sort(modes.begin(), modes.end(),
              [&](const Resolution& a, const Resolution& b) { return key(a) < key(b); });
    // unique drops only neighbouring repeats, so it needs the sort, whose key covers the same
    // three fields as operator==.
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
    return modes;
}

int supportedSamples(int requested, int hardwareMax) {
    int best = 0;
    for (int candidate : {2, 4, 8}) {
        if (candidate > hardwareMax)
            break;
        // Strictly less keeps the lower count on a tie: a request of 6 with a limit of 8 is 2 away
        // from both 4 and 8 and stays at 4.
        if (std::abs(candidate - requested) < std::abs(best - requested))
            best = candidate;
    }
    return best;
}

} // namespace eng
