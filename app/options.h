// The command line and the settings file, declared once: every option has its help text here, and
// the settings file (settings.ini in the settings folder) takes the same long names.
#pragma once

#include "platform/ads/ad_service.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

enum class StoreKind { Prefs, Binary };

struct ScreenSize {
    int width = 1280;
    int height = 720;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

struct Options {
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> contentDir; // empty: the installed content
    std::optional<std::uint64_t> seed;
    bool headless = false;
    std::optional<int> frames;
    StoreKind store = StoreKind::Prefs;
    std::string level;
    bool verbose = false;
    bool quiet = false; // only warnings and errors on stderr
    eng::AdBehaviour ads = eng::AdBehaviour::Ready;
    std::string adsGameId; // empty: the game's own identifier
    // Window and rendering.
    bool fullScreen = false;
    ScreenSize screenSize;
    bool vsync = true; // frames wait for the display's refresh
    int fps = 0;       // a frame cap, frames a second; 0: none
    std::optional<std::filesystem::path> screenshot;
    bool bench = false;
    std::optional<int> autoplay; // runs the bot plays
    bool autoplayVideo = false;
    // A two-letter code of the seven UI languages, upper case; empty: the desktop's language.
    std::optional<std::string> language;
    // A calmer game (no camera shake, hit-stop, widening view or counting numbers); the options panel
    // writes it back to the settings file.
    bool reduceMotion = false;
    std::filesystem::path settingsFile; // where a chosen language goes (and the settings are read from)
    // --reset-progress: back up and clear the profile, then exit; --yes skips the question.
    bool resetProgress = false;
    bool yes = false;
};

struct ParseResult {
    std::optional<Options> options; // empty: exit with exitCode after printing output
    int exitCode = 0;
    std::string output;
};

ParseResult parseOptions(int argc, const char* const* argv);

// "1280x720" -> {1280, 720}; each side 64..16384. Empty with `error` set otherwise.
std::optional<ScreenSize> parseScreenSize(const std::string& text, std::string& error);

// 0 = binary profile file, 1 = preferences store: the profile's store selector.
int storeSelector(StoreKind kind);

// A value from outside (the command line, a file) as a message may quote it: in quotes, control
// characters, NULs and bytes that are not UTF-8 written as \xNN, and cut after 40 bytes with the
// whole length said.
std::string shownValue(std::string_view value);

} // namespace app
