// The player's folders at start-up (resolved, the data folder locked, the log opened, files from the
// old single data folder moved) and --reset-progress.
// Tested by tests/app/player_files_test.cpp; the folders themselves by tests/platform/store/folders_test.cpp.
#pragma once

#include "platform/store/files.h"
#include "platform/store/folders.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>

namespace app {

struct PlayerFolders {
    eng::GameFolders folders;
    std::unique_ptr<eng::FolderLock> lock; // empty when the data folder cannot be made
    std::filesystem::path cacheDir;        // empty: no sound cache this launch
};

// Resolves the folders and locks the data folder. Empty, with the exit code, when the game must stop:
// no home folder to keep files in, or another copy running on the same data folder.
std::optional<PlayerFolders> lockPlayerFolders(const std::optional<std::filesystem::path>& dataDir,
                                               int& exitCode);

// Opens the log in the state folder, moves the files of the old single data folder once (a log line
// each) and makes the settings and cache folders.
void openPlayerFiles(PlayerFolders& player);

struct ResetAnswers {
    bool terminal = false; // standard input is a terminal to ask on
    bool yes = false;      // --yes: no question
    std::istream* input = nullptr;
};

// Moves the progress files of `dataDir` (the preferences store with its journal files, the binary
// profile's folder) into a new `progress-backup-<YYYYMMDD-HHMMSS>` folder beside them, after a y/N
// question on a terminal; without one it refuses unless `yes`. One line of what happened goes to
// `out` (done) or `err` (refused, declined or failed); the question goes to `err`. Returns the exit code.
int resetProgress(const std::filesystem::path& dataDir, const ResetAnswers& answers, std::ostream& out,
                  std::ostream& err);

} // namespace app
