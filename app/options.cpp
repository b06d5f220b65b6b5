/*
 * Turns the command line and the settings file into one Options value, or into a message and an
 * exit status. A plain scan first picks out the two flags that decide where the settings file
 * lies. Each setting in that file is then parsed alone against a fresh option table, so that an
 * error can name its line. The accepted settings become command-line words placed ahead of the
 * typed ones, and one last parse of both lets the later value win. Values that need converting are
 * held as text and turned into their final types only after that parse has succeeded.
 */
#include "app/options.h"
#include "app/settings_file.h"

#include "core/game_enums.h"
#include "platform/store/files.h"
#include "platform/store/folders.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

namespace app {

namespace {

// The length of the UTF-8 sequence starting at `at`, or 0 where the bytes there are not one.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    // A sequence cut off by the end of the text does not count: a lone E2 as the last byte gives
    // 0.
    if (n == 0 || at + n > text.size())
        return 0;
    // Each byte after the lead must have the form 10xxxxxx.
    for (std::size_t i = 1; i < n; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    return n;
}

} // namespace

// Quotes a value for a message so that it stays short and prints as plain text: printable ASCII
// and whole UTF-8 sequences are copied, and other bytes become hex escapes, a tab for example
// \x09.
std::string shownValue(std::string_view value) {
    constexpr std::size_t kLongest = 40;
    std::string out = "\"";
    std::size_t at = 0;
    // The limit counts bytes of the input, not of the output, so escapes can make the result
    // longer than 40. A sequence that starts at byte 39 is still copied whole, which takes in up
    // to 43 bytes.
    for (; at < value.size() && at < kLongest;) {
        const auto c = static_cast<unsigned char>(value[at]);
        if (c >= 0x20 && c < 0x7F) {
            // Escaping the backslash as well keeps a typed \x09 apart from the escape written for
            // a real tab.
            if (c == '"' || c == '\\')
                out += '\\';
            out += static_cast<char>(c);
            ++at;
        } else if (const std::size_t n = c >= 0x80 ? utf8Length(value, at) : 0; n > 0) {
            out.append(value.substr(at, n));
            at += n;
        } else {
            // A NUL, a control character or a byte that is not UTF-8: shown, never sent to the terminal.
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++at;
        }
    }
    // Bytes are left over only when the limit ended the loop; the size given is that of the whole
    // value.
    if (at < value.size())
        return out + "…\" (" + std::to_string(value.size()) + " bytes)";
    return out + "\"";
}
namespace {

// --data-dir can put the settings file in the data folder, so it (and --settings) has to be known
// before parsing.
std::optional<std::string> prescan(int argc, const char* const* argv, std::string_view flag) {
    // A later hit replaces an earlier one, in step with the parser's take-last policy: `--data-dir
    // a --data-dir=b` gives b in both. A flag that is the last word has no value and is passed
    // over here, leaving the complaint to the full parse.
    std::optional<std::string> found;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == flag && i + 1 < argc)
            found = argv[i + 1];
        else if (arg.size() > flag.size() && arg.substr(0, flag.size()) == flag && arg[flag.size()] == '=')
            found = std::string(arg.substr(flag.size() + 1));
    }
    return found;
}

// The flag is among the command line's own words (not only in the settings file).
bool given(int argc, const char* const* argv, std::string_view flag) {
    // Skips the program's name; the min keeps the range valid when argc is 0.
    return std::any_of(argv + std::min(argc, 1), argv + argc, [&](const char* arg) {
        const std::string_view a = arg;
        return a == flag ||
               (a.size() > flag.size() && a.substr(0, flag.size()) == flag && a[flag.size()] == '=');
    });
}

// A value as a message quotes it: long ones are cut (on a character boundary) so the message stays
// readable.
std::string shown(std::string_view value) {
    return shownValue(value);
}

// Accepts digits only: from_chars takes no sign or leading space for an unsigned type, and reports
// a number too large instead of clamping it. For "12x" it returns false although `out` already
// holds 12, so callers must go by the result.
bool wholeNumber(std::string_view text, std::uint64_t& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// A whole number from lo to hi, with the message a person would write: "must be 1 or more".
CLI::Validator intRange(long long lo, long long hi) {
    // The largest int as upper limit stands for no limit worth naming, so the usual message leaves
    // it out. With 1 as the lower limit, 0 gives "must be 1 or more", while 3000000000 gives "must
    // be 1 to 2147483647".
    const std::string wanted = hi == std::numeric_limits<int>::max()
                                   ? "must be " + std::to_string(lo) + " or more"
                                   : "must be " + std::to_string(lo) + " to " + std::to_string(hi);
    return CLI::Validator(
        [=](const std::string& value) {
            std::uint64_t n = 0;
            if (!wholeNumber(value, n))
                return "must be a whole number (not " + shown(value) + ")";
            if (n > static_cast<std::uint64_t>(hi))
                return "must be " + std::to_string(lo) + " to " + std::to_string(hi);
            // `lo` must not be negative, as the cast would turn it into a huge number and refuse
            // everything.
            return n < static_cast<std::uint64_t>(lo) ? wanted : std::string();
        },
        "NUMBER");
}

CLI::Validator oneOf(std::vector<std::string> names) {
    std::string wanted;
    // Four names read as "ready, slow, fail or never", and two as "on or off".
    for (std::size_t i = 0; i < names.size(); ++i)
        wanted += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    // The names and the text are captured by value because the parser keeps the check long after
    // this call has returned.
    return CLI::Validator(
        [=](const std::string& value) {
            return std::find(names.begin(), names.end(), value) != names.end()
                       ? std::string()
                       : "must be " + wanted + " (not " + shown(value) + ")";
        },
        wanted);
}

// What CLI11 writes the command line's values into, before they become Options.
struct Values {
    // Options whose parsed type is already the final one are written straight into this member;
    // those that need a conversion or a test for being given go through the fields below.
    Options o;
    std::string dataDir;
    std::string contentDir;
    std::string settings;
    std::string seed;
    int frames = 0;
    std::string store = "prefs";
    std::string ads = "ready";
    bool windowed = false;
    // Has to be a valid size itself: without --screensize no validator looks at it, and
    // parseOptions dereferences the parsed result.
    std::string screenSize = "1280x720";
    std::string vsync = "on";
    std::string screenshot;
    int autoplay = 0;
    std::string language;
};

// The parser keeps references to the fields of `v`, so `v` must stay in place for as long as the
// parser is used. Options marked configurable(false) are the ones readSettings refuses in the
// settings file; a new option that makes sense for a single run only needs that mark.
std::unique_ptr<CLI::App> makeCli(Values& v, const std::string& settingsFile) {
    auto app = std::make_unique<CLI::App>(
        "boostrun: launch a rocket car down the track, fly as far as you can, collect coins.", "boostrun");
    CLI::App& cli = *app;
    // Settings come first and the command line after them, so the last value given wins.
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.set_version_flag("--version", std::string("boostrun ") + BOOSTRUN_VERSION);

    cli.add_option("--data-dir", v.dataDir,
                   "Keep every file (progress, settings, log, sound cache) in this one folder (default "
                   "$BOOSTRUN_DATA_DIR, else each kind in its XDG folder: ~/.local/share/boostrun, "
                   "~/.config/boostrun, ~/.local/state/boostrun, ~/.cache/boostrun)")
        ->configurable(false);
    auto* reset = cli.add_flag("--reset-progress", v.o.resetProgress,
                               "Move the progress (profile, levels, coins) to a backup folder beside it and "
                               "exit; asks first")
                      ->configurable(false);
    cli.add_flag("--yes", v.o.yes, "With --reset-progress: do not ask (needed without a terminal)")
        ->needs(reset)
        ->configurable(false);
    cli.add_option("--content-dir", v.contentDir,
                   "Folder of the game's data (levels, strings) instead of the installed one")
        ->configurable(false);
    // prescan has already taken the value by the time this is parsed; the option is declared so
    // that the parser accepts it and the help lists it.
    cli.add_option("--settings", v.settings,
                   "Settings file (default " + settingsFile + "); its keys are the long option names")
        ->configurable(false);

    // Read as text: CLI11 would quietly clamp a number past 2^64 - 1, and two seeds would play one game.
    cli.add_option("--seed", v.seed, "Seed of the random generator (default: from the clock)")
        ->check(CLI::Validator(
            [](const std::string& value) {
                std::uint64_t n = 0;
                return wholeNumber(value, n) ? std::string()
                                             : "must be a whole number from 0 to 18446744073709551615 (not " +
                                                   shown(value) + ")";
            },
            "NUMBER"));
    cli.add_flag("--headless", v.o.headless, "No window and no audio device; runs the same game loop")
        ->configurable(false);
    cli.add_option("--frames", v.frames, "Run this many frames of the start scene, then exit")
        ->check(intRange(1, std::numeric_limits<int>::max()))
        ->configurable(false);
    cli.add_option("--store", v.store,
                   "Where the profile is kept: prefs (preferences database) or binary (ProFile.dat)")
        ->check(oneOf({"prefs", "binary"}));
    cli.add_option("--level", v.o.level, "Start in this scene instead of the splash")->configurable(false);
    cli.add_flag("--verbose", v.o.verbose, "Log debug lines too, and the audio libraries' own messages");
    cli.add_flag("--quiet", v.o.quiet,
                 "Log only warnings and errors on stderr (the log file keeps the rest); without either, "
                 "$SPDLOG_LEVEL (e.g. debug, warn) sets the level");
    cli.add_option("--ads", v.ads,
                   "Simulated adverts: ready (after 1 s), slow (after 12 s), fail (every show fails) or "
                   "never (nothing becomes ready)")
        ->check(oneOf({"ready", "slow", "fail", "never"}));
    cli.add_option("--ads-game-id", v.o.adsGameId, "Game identifier given to the ad service (seven digits)")
        ->check(CLI::Validator(
            [](const std::string& id) {
                return eng::validGameId(id) ? std::string() : "must be seven digits (not " + shown(id) + ")";
            },
            "7 DIGITS"));

    // Window and rendering.
    auto* windowedOpt = cli.add_flag("--windowed", v.windowed,
                                     "Play in a window (default; resizable; F11 or Alt+Enter: full screen)")
                            ->configurable(false);
    cli.add_flag("--fullscreen", v.o.fullScreen,
                 "Play on the whole screen (F11 or Alt+Enter: back to a window)")
        ->configurable(false)
        ->excludes(windowedOpt);
    cli.add_option("--screensize", v.screenSize, "Window size in pixels, WIDTHxHEIGHT (default 1280x720)")
        ->check(CLI::Validator(
            [](std::string& value) {
                std::string error;
                return parseScreenSize(value, error) ? std::string() : error;
            },
            "WxH"));
    cli.add_option("--vsync", v.vsync,
                   "Wait for the display's refresh before showing each frame, so the picture never tears: on "
                   "(default) or off (each frame shown as soon as it is drawn, up to --fps)")
        ->check(oneOf({"on", "off"}));
    cli.add_option("--fps", v.o.fps,
                   "Cap the frame rate at N frames a second (1 to 1000), with or without vsync; 0 (default): "
                   "no cap")
        ->check(intRange(0, 1000));
    cli.add_option("--screenshot", v.screenshot,
                   "Render the first frame of the start scene (or frame N of --frames N) to this PNG "
                   "file, then exit")
        ->configurable(false)
        ->check([](const std::string& value) {
            const std::string ext = std::filesystem::path(value).extension().string();
            return ext == ".png" || ext == ".PNG" ? std::string() : std::string("the file must end in .png");
        });
    cli.add_flag("--bench", v.o.bench,
                 "Run 600 frames (or --frames N) as fast as possible and print frame times and draw calls")
        ->configurable(false);
    cli.add_option("--autoplay", v.autoplay,
                   "Play N runs by itself from the menu through the game's own input, print a line per "
                   "run and a summary, then exit")
        ->configurable(false)
        ->check(intRange(1, 10000));
    cli.add_flag("--autoplay-video", v.o.autoplayVideo,
                 "In autoplay, take the coins video after a won run when one is ready")
        ->configurable(false);
    cli.add_option("--language", v.language,
                   "Language of the game: EN, DE, ES, FR, IT, NL or PT (default: the desktop's, else EN)")
        ->check(CLI::Validator(
            [](const std::string& code) {
                return game::languageFromCode(code) ? std::string()
                                                    : "must be one of EN, DE, ES, FR, IT, NL, PT";
            },
            "CODE"));
    cli.add_flag("--reduce-motion", v.o.reduceMotion,
                 "Calm the game down: no camera shake, no hit-stop, no widening view, no flying coins "
                 "or confetti, no counting numbers");
    return app;
}

// One line of the settings file, as command-line words.
struct Setting {
    int line = 0;
    std::vector<std::string> args;
};

std::string trim(std::string_view text) {
    // The carriage return is among the trimmed characters so that a file with Windows line ends
    // reads the same.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// The message of a parse error as a person would write it: "--frames must be 1 or more".
std::string messageOf(const CLI::ParseError& e) {
    std::string text = e.what();
    // CLI11 puts the option's name and a colon before a validator's text, and the colon goes only
    // where that text begins with "must". Others keep it, as in "--screenshot: the file must end
    // in .png".
    if (const auto at = text.find(": must "); at != std::string::npos && text.rfind("--", 0) == 0)
        text.replace(at, 1, "");
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        // CLI11 quotes every stray word in full; one cut word says enough.
        const auto colon = text.find(": ");
        if (colon != std::string::npos)
            text = text.substr(0, colon + 2) + shown(text.substr(colon + 2));
    }
    return text;
}

// Reads `file` as settings: `key = value` per line, `#` or `;` comments, a UTF-8 byte-order mark at the
// start allowed. Each setting is checked on its own, so its message can name the file and the line.
std::optional<std::string> readSettings(const std::filesystem::path& file, bool required,
                                        std::vector<Setting>& settings) {
    // Returns nothing when all went well and the message of the first problem otherwise;
    // `settings` may by then hold the lines before it.
    const eng::ReadResult read = eng::readWholeFile(file, kMaxSettingsBytes);
    // A missing file is an error only when --settings named it; the default one need not exist.
    if (read.missing)
        return required ? std::optional<std::string>("settings file " + file.string() + " does not exist")
                        : std::nullopt;
    if (!read.bytes)
        return "settings file " + read.error;
    std::string text(read.bytes->begin(), read.bytes->end());
    // Left in, the mark would stick to the first key and make it unknown.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0)
        return "settings file " + file.string() + " is UTF-16 text; save it as UTF-8";

    std::istringstream lines(text);
    std::string raw;
    // Blank lines and comments are counted too, so the number matches what an editor shows.
    for (int number = 1; std::getline(lines, raw); ++number) {
        const std::string where = file.string() + ":" + std::to_string(number) + ": ";
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        // The first equals sign splits the line; later ones belong to the value.
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            return where + "expected key = value, not " + shown(line);
        const std::string key = trim(std::string_view(line).substr(0, equals));
        std::string value = trim(std::string_view(line).substr(equals + 1));
        // Only a matching pair of quotes is taken off. The size test keeps a lone quote character
        // from counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);

        // The parser and its target are new for each setting, so nothing carries over from one
        // line to the next. The values parsed here are thrown away; only the words are kept for
        // the final parse, which is also where clashes between settings show up.
        Values scratch;
        const auto cli = makeCli(scratch, file.string());
        const CLI::Option* option = key.empty() ? nullptr : cli->get_option_no_throw("--" + key);
        if (!option || !option->get_configurable())
            return where + (option ? shown(key) + " can only be given on the command line"
                                   : "unknown setting " + shown(key));
        Setting setting{number, {"--" + key}};
        // In CLI11 an option that expects at least 0 values is a flag. It takes no value word, so
        // `verbose = yes` becomes just --verbose and an off value adds no words.
        if (option->get_expected_min() == 0) {
            if (value == "false" || value == "0" || value == "no" || value == "off")
                continue;
            if (value != "true" && value != "1" && value != "yes" && value != "on")
                return where + "--" + key + " must be true or false (not " + shown(value) + ")";
        } else {
            setting.args.push_back(value);
        }
        // `seed = 7` is handed over as "7", "--seed".
        std::vector<std::string> args{setting.args.rbegin(),
                                      setting.args.rend()}; // CLI11 takes them reversed
        try {
            cli->parse(args);
        } catch (const CLI::ParseError& e) {
            return where + messageOf(e);
        }
        settings.push_back(std::move(setting));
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
    // The second number must run to the end of the text, so 1280x720x2 fails here. A minus sign is
    // accepted for an int, which lets -5x100 through to be refused by the limits below.
    if (x == std::string::npos || !number(std::string_view(text).substr(0, x), w) ||
        !number(std::string_view(text).substr(x + 1), h)) {
        error = shown(text) + " is not WIDTHxHEIGHT (for example 1280x720)";
        return std::nullopt;
    }
    if (w < kMin || h < kMin || w > kMax || h > kMax) {
        error = shown(text) + ": width and height must each be " + std::to_string(kMin) + " to " +
                std::to_string(kMax) + " pixels";
        return std::nullopt;
    }
    return ScreenSize{w, h};
}

int storeSelector(StoreKind kind) {
    return kind == StoreKind::Binary ? 0 : 1;
}

// The longest name of one file or folder on Linux file systems (NAME_MAX).
constexpr std::size_t kLongestFileName = 255;

// Fills `options` only on the last path; all the others leave it empty and set the output and exit
// status instead: 1 when the game's folders cannot be worked out, 2 for a usage or settings error,
// and CLI11's own status for --help and --version.
ParseResult parseOptions(int argc, const char* const* argv) {
    const auto dataDir = prescan(argc, argv, "--data-dir");
    const auto settingsOption = prescan(argc, argv, "--settings");
    const eng::FolderResolution folders =
        eng::resolveGameFolders(dataDir ? std::optional<std::filesystem::path>(*dataDir) : std::nullopt,
                                eng::processFolderEnvironment());
    // Without usable folders and without --settings this is just a phrase for the help text. Runs
    // other than help or version end with the folder error below before the path is read.
    const std::filesystem::path settingsFile =
        settingsOption    ? std::filesystem::path(*settingsOption)
        : folders.folders ? folders.folders->config / eng::kSettingsFileName
                          : std::filesystem::path("settings.ini in the settings folder");
    // Until start-up moves it, a player's settings file may still be in the data folder.
    std::filesystem::path readFrom = settingsFile;
    // The old place is used only when the new one has no file and --settings was not given. Just
    // the reading moves there: the help text and the returned options still name the new place.
    if (!settingsOption && folders.folders) {
        const std::filesystem::path old = folders.folders->data / eng::kSettingsFileName;
        std::error_code ec;
        if (!std::filesystem::exists(settingsFile, ec) && std::filesystem::exists(old, ec))
            readFrom = old;
    }

    Values v;
    const auto app = makeCli(v, settingsFile.string());
    CLI::App& cli = *app;
    ParseResult result;
    // Hands back a copy of `result` whose options are still empty, so it may be used only before
    // they are set at the end.
    auto usageError = [&](const std::string& message) {
        result.exitCode = 2;
        result.output = message + "\nTry --help for more information.\n";
        return result;
    };

    // --help and --version need no settings, and a broken settings file must not hide them.
    const bool helpOrVersion = std::any_of(argv + std::min(argc, 1), argv + argc, [](const char* arg) {
        const std::string_view a = arg;
        return a == "--help" || a == "-h" || a == "--version";
    });
    if (!helpOrVersion && !folders.folders) {
        result.exitCode = 1;
        result.output = folders.error + "\n";
        return result;
    }
    // Said about the folder itself: the file system would refuse every file in it, and the first one
    // tried (the settings file) would take the blame.
    if (dataDir)
        for (const auto& part : std::filesystem::path(*dataDir))
            if (part.native().size() > kLongestFileName)
                return usageError("--data-dir " + shownValue(*dataDir) + ": a folder name in it is " +
                                  std::to_string(part.native().size()) + " bytes; the longest allowed is " +
                                  std::to_string(kLongestFileName));
    std::vector<Setting> settings;
    if (!helpOrVersion)
        if (const auto problem = readSettings(readFrom, settingsOption.has_value(), settings))
            return usageError(*problem);

    // CLI11 takes the words last first; the command line goes after the settings so that it wins.
    std::vector<std::string> words;
    // With `fps = 60` in the file and `--fps 30` typed, the list is "30", "--fps", "60", "--fps".
    // Taken from the back it reads --fps 60 --fps 30, and the typed 30 wins.
    for (int i = argc - 1; i >= 1; --i)
        words.emplace_back(argv[i]);
    for (auto s = settings.rbegin(); s != settings.rend(); ++s)
        for (auto w = s->args.rbegin(); w != s->args.rend(); ++w)
            words.push_back(*w);

    std::ostringstream out, err;
    try {
        // The help and version exceptions derive from ParseError, so they have to be caught before
        // it, or asking for help would end as a usage error.
        cli.parse(words);
    } catch (const CLI::CallForHelp& e) {
        result.exitCode = cli.exit(e, out, err);
        result.output = out.str() + err.str();
        return result;
    } catch (const CLI::CallForVersion& e) {
        result.exitCode = cli.exit(e, out, err);
        result.output = out.str() + err.str();
        return result;
    } catch (const CLI::ParseError& e) {
        return usageError(messageOf(e));
    }
    Options o = v.o;
    if (o.quiet && o.verbose) {
        // The command line wins over the settings file here too; only one place may ask for both.
        const bool quietHere = given(argc, argv, "--quiet"), verboseHere = given(argc, argv, "--verbose");
        // Equal answers mean that both flags were typed or neither was, so neither has precedence.
        // With quiet in the file and --verbose typed, they differ and quiet is cleared.
        if (quietHere == verboseHere)
            return usageError(quietHere ? "--quiet cannot be used with --verbose"
                                        : settingsFile.string() + ": quiet and verbose cannot both be set");
        (quietHere ? o.verbose : o.quiet) = false;
    }
    o.vsync = v.vsync == "on";
    if (o.headless && cli.count("--screenshot"))
        return usageError("--screenshot needs a window; it cannot be used with --headless");
    if (!v.dataDir.empty())
        o.dataDir = std::filesystem::path(v.dataDir);
    // The count tells a given option from its default; when it was not given, the field keeps the
    // value Options starts with.
    if (cli.count("--autoplay"))
        o.autoplay = v.autoplay;
    if (!v.contentDir.empty())
        o.contentDir = std::filesystem::path(v.contentDir);
    std::string unused;
    // The text is either the default or one that its validator has passed through this same
    // function, so the result is not empty.
    o.screenSize = *parseScreenSize(v.screenSize, unused);
    if (cli.count("--screenshot"))
        o.screenshot = std::filesystem::path(v.screenshot);
    if (cli.count("--seed")) {
        std::uint64_t seed = 0;
        wholeNumber(v.seed, seed); // checked by its validator
        o.seed = seed;
    }
    if (cli.count("--frames"))
        o.frames = v.frames;
    o.store = v.store == "binary" ? StoreKind::Binary : StoreKind::Prefs;
    o.ads = eng::parseAdBehaviour(v.ads).value_or(eng::AdBehaviour::Ready);
    o.settingsFile = settingsFile;
    // Going to the language and back stores the spelling languageCode uses, not the typed one. The
    // validator has already refused codes that languageFromCode does not know.
    if (cli.count("--language"))
        o.language = game::languageCode(*game::languageFromCode(v.language));
    // The caller takes filled options as the sign to start the game, so this comes after the last
    // check that can fail.
    result.options = o;
    return result;
}

} // namespace app
