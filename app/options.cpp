#include "app/options.h"

#include "core/game_enums.h"
#include "platform/store/files.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <sstream>
#include <string_view>

namespace app {
namespace {

// The settings file lives in the data folder, so --data-dir has to be known before parsing.
std::optional<std::filesystem::path> prescanDataDir(int argc, const char* const* argv) {
    constexpr std::string_view flag = "--data-dir";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == flag && i + 1 < argc)
            return std::filesystem::path(argv[i + 1]);
        if (arg.size() > flag.size() + 1 && arg.substr(0, flag.size() + 1) == "--data-dir=")
            return std::filesystem::path(std::string(arg.substr(flag.size() + 1)));
    }
    return std::nullopt;
}

} // namespace

std::optional<ScreenSize> parseScreenSize(const std::string& text, std::string& error) {
    constexpr int kMin = 64, kMax = 16384; // the window's limits; past them no GL driver follows
    const std::size_t x = text.find_first_of("xX");
    int w = 0, h = 0;
    const auto number = [](std::string_view s, int& out) {
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size() && !s.empty();
    };
    if (x == std::string::npos || !number(std::string_view(text).substr(0, x), w) ||
        !number(std::string_view(text).substr(x + 1), h)) {
        error = "\"" + text + "\" is not WIDTHxHEIGHT (for example 1280x720)";
        return std::nullopt;
    }
    if (w < kMin || h < kMin || w > kMax || h > kMax) {
        error = "\"" + text + "\": width and height must each be " + std::to_string(kMin) + " to " +
                std::to_string(kMax) + " pixels";
        return std::nullopt;
    }
    return ScreenSize{w, h};
}

int storeSelector(StoreKind kind) {
    return kind == StoreKind::Binary ? 0 : 1;
}

ParseResult parseOptions(int argc, const char* const* argv) {
    Options o;
    CLI::App cli{"boostrun: launch a rocket car down the track, fly as far as you can, collect coins.",
                 "boostrun"};
    cli.set_version_flag("--version", std::string("boostrun ") + BOOSTRUN_VERSION);
    cli.allow_config_extras(CLI::config_extras_mode::error);

    std::string dataDir;
    cli.add_option("--data-dir", dataDir,
                   "Folder for the profile, settings and log (default $BOOSTRUN_DATA_DIR, else "
                   "$XDG_DATA_HOME/boostrun, else ~/.local/share/boostrun)")
        ->configurable(false);
    std::string contentDir;
    cli.add_option("--content-dir", contentDir,
                   "Folder of the game's data (levels, strings) instead of the installed one")
        ->configurable(false);
    const auto settingsFile = eng::resolveDataDir(prescanDataDir(argc, argv)) / "settings.ini";
    auto* settingsOpt = cli.set_config("--settings", settingsFile.string(),
                                       "Settings file; its keys are the long option names");

    std::uint64_t seed = 0;
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random generator (default: from the clock)")
                        ->check(CLI::NonNegativeNumber);
    cli.add_flag("--headless", o.headless, "No window and no audio device; runs the same game loop")
        ->configurable(false);
    int frames = 0;
    auto* framesOpt = cli.add_option("--frames", frames, "Run this many frames of the start scene, then exit")
                          ->check(CLI::PositiveNumber)
                          ->configurable(false);
    std::string store = "prefs";
    cli.add_option("--store", store,
                   "Where the profile is kept: prefs (preferences database) or binary (ProFile.dat)")
        ->check(CLI::IsMember({"prefs", "binary"}));
    cli.add_option("--level", o.level, "Start in this scene instead of the splash")->configurable(false);
    cli.add_flag("--verbose", o.verbose, "Log debug lines too");
    std::string ads = "ready";
    cli.add_option("--ads", ads,
                   "Simulated adverts: ready (after 1 s), slow (after 12 s), fail (every show fails) or "
                   "never (nothing becomes ready)")
        ->check(CLI::IsMember({"ready", "slow", "fail", "never"}));
    cli.add_option("--ads-game-id", o.adsGameId, "Game identifier given to the ad service (seven digits)")
        ->check(CLI::Validator(
            [](const std::string& id) {
                return eng::validGameId(id) ? std::string() : "must be seven digits";
            },
            "7 DIGITS"));

    // Window and rendering.
    bool windowed = false;
    auto* windowedOpt = cli.add_flag("--windowed", windowed,
                                     "Play in a window (default; resizable; F11 or Alt+Enter: full screen)")
                            ->configurable(false);
    cli.add_flag("--fullscreen", o.fullScreen,
                 "Play on the whole screen (F11 or Alt+Enter: back to a window)")
        ->configurable(false)
        ->excludes(windowedOpt);
    std::string screenSize = "1280x720";
    cli.add_option("--screensize", screenSize, "Window size in pixels, WIDTHxHEIGHT (default 1280x720)")
        ->check(CLI::Validator(
            [](std::string& value) {
                std::string error;
                return parseScreenSize(value, error) ? std::string() : error;
            },
            "WxH"));
    std::string screenshot;
    auto* screenshotOpt =
        cli.add_option("--screenshot", screenshot,
                       "Render the first frame of the start scene (or frame N of --frames N) to this PNG "
                       "file, then exit")
            ->configurable(false)
            ->check([](const std::string& value) {
                const std::string ext = std::filesystem::path(value).extension().string();
                return ext == ".png" || ext == ".PNG" ? std::string()
                                                      : std::string("the file must end in .png");
            });
    cli.add_flag("--bench", o.bench,
                 "Run 600 frames (or --frames N) as fast as possible and print frame times and draw calls")
        ->configurable(false);

    int autoplay = 0;
    auto* autoplayOpt =
        cli.add_option("--autoplay", autoplay,
                       "Play N runs by itself from the menu through the game's own input, print a line per "
                       "run and a summary, then exit")
            ->configurable(false)
            ->check(CLI::Range(1, 10000));
    cli.add_flag("--autoplay-video", o.autoplayVideo,
                 "In autoplay, take the x3 coins video after a won run when one is ready")
        ->configurable(false);

    std::string language;
    auto* languageOpt =
        cli.add_option("--language", language,
                       "Language of the game: EN, DE, ES, FR, IT, NL or PT (default: the desktop's, else EN)")
            ->check(CLI::Validator(
                [](const std::string& code) {
                    return game::languageFromCode(code) ? std::string()
                                                        : "must be one of EN, DE, ES, FR, IT, NL, PT";
                },
                "CODE"));

    ParseResult result;
    std::ostringstream out, err;
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        result.exitCode = cli.exit(e, out, err);
        result.output = out.str() + err.str();
        return result;
    } catch (const CLI::CallForVersion& e) {
        result.exitCode = cli.exit(e, out, err);
        result.output = out.str() + err.str();
        return result;
    } catch (const CLI::ParseError& e) {
        cli.exit(e, out, err);
        result.exitCode = 2;
        result.output = out.str() + err.str() + "\n" + cli.help();
        return result;
    }
    if (o.headless && *screenshotOpt) {
        result.exitCode = 2;
        result.output = "--screenshot needs a window; it cannot be used with --headless\n\n" + cli.help();
        return result;
    }
    if (!dataDir.empty())
        o.dataDir = std::filesystem::path(dataDir);
    if (*autoplayOpt)
        o.autoplay = autoplay;
    if (!contentDir.empty())
        o.contentDir = std::filesystem::path(contentDir);
    std::string unused;
    o.screenSize = *parseScreenSize(screenSize, unused);
    if (*screenshotOpt)
        o.screenshot = std::filesystem::path(screenshot);
    if (*seedOpt)
        o.seed = seed;
    if (*framesOpt)
        o.frames = frames;
    o.store = store == "binary" ? StoreKind::Binary : StoreKind::Prefs;
    o.ads = eng::parseAdBehaviour(ads).value_or(eng::AdBehaviour::Ready);
    o.settingsFile = settingsOpt->as<std::string>();
    if (*languageOpt)
        o.language = game::languageCode(*game::languageFromCode(language));
    result.options = o;
    return result;
}

} // namespace app
