// Where the player's files go: settings, the sound cache, the log and progress each in their XDG base
// folder, or all of them in one folder given with --data-dir or $BOOSTRUN_DATA_DIR.
// Tested by tests/platform/store/folders_test.cpp (environments against folders, the one-time move).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct GameFolders {
    std::filesystem::path config; // settings.ini
    std::filesystem::path cache;  // sounds.cache
    std::filesystem::path state;  // boostrun.log
    std::filesystem::path data;   // the profile stores and the folder lock
    // All four are one folder chosen by the player (--data-dir or $BOOSTRUN_DATA_DIR): nothing moves.
    bool single = false;
    friend bool operator==(const GameFolders&, const GameFolders&) = default;
};

// What the folders are worked out from, passed in so the rule can be tried without the real process.
struct FolderEnvironment {
    std::map<std::string, std::string> variables; // only those that are set
    // The home folder of the account in the password database, looked at when HOME is unset.
    std::optional<std::filesystem::path> accountHome;
};

// The variables the rule reads from this process, and the account's home when HOME is not usable.
FolderEnvironment processFolderEnvironment();

struct FolderResolution {
    std::optional<GameFolders> folders;
    std::string error; // one line, when there is no home folder to put the files in
};

// `dataDir` (the --data-dir switch), else $BOOSTRUN_DATA_DIR, puts every file in that folder. Otherwise
// each kind goes to $XDG_<KIND>_HOME/boostrun when that is an absolute path (the XDG rules say to
// ignore relative ones), else to its XDG default under the home folder: $HOME, else the account's.
FolderResolution resolveGameFolders(const std::optional<std::filesystem::path>& dataDir,
                                    const FolderEnvironment& environment);

// The files that sat in the data folder before they had folders of their own.
inline constexpr const char* kSettingsFileName = "settings.ini";
inline constexpr const char* kSoundCacheFileName = "sounds.cache";
inline constexpr const char* kLogFileName = "boostrun.log";

struct FileMove {
    enum class Outcome { moved, keptBoth, failed };
    std::filesystem::path from, to;
    Outcome outcome = Outcome::moved;
    std::string line; // for the log: what happened to the file
};

// Moves the player's settings.ini (to `folders.config`) and sounds.cache (to `folders.cache`) out of
// the data folder, once: a file already at the new place wins and the old one stays where it is; across
// file systems the file is copied, synced and only then removed. One entry for each file found in the
// data folder; none with a single folder.
std::vector<FileMove> moveOldFiles(const GameFolders& folders);

} // namespace eng
