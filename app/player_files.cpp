/*
 * Gets the player's folders ready at launch and moves saved progress aside on request. The caller
 * runs lockPlayerFolders first and keeps the returned PlayerFolders, since that object owns the
 * lock on the data folder. From there run() either calls resetProgress and exits, or hands the
 * same object to openPlayerFiles, which fills in its cache folder. Only unresolved folders or a
 * busy lock stop a launch here; the other folder failures are logged and the game goes on with
 * less.
 */
#include "app/player_files.h"

#include "platform/log/log.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace app {
namespace {

// The profile's files as persistence/profile.cpp and profile_prefs.cpp name them; SQLite's journal files
// go with the database so that a backup can be put back as it was.
constexpr const char* kProgressFiles[] = {"prefs.sqlite3", "prefs.sqlite3-journal", "prefs.sqlite3-wal",
                                          "prefs.sqlite3-shm", "Wendagrove_01"};

// A new, empty folder `progress-backup-<stamp>` (with `-<n>` when taken); empty with `error` set on failure.
std::filesystem::path makeBackupFolder(const std::filesystem::path& dataDir, std::string& error) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Local time to the second, so a reset at 14:05:09 on 3 March 2031 gives
    // "progress-backup-20310303-140509". Two resets within one second share this base name.
    const std::string base = (dataDir / "progress-backup-").string() + stamp;
    for (int n = 0; n < 1000; ++n) {
        const std::filesystem::path folder = n == 0 ? base : base + "-" + std::to_string(n);
        // mkdir both tests the name and claims it, so a folder that already exists is never
        // reused. When the plain name is taken the next tries are "-1", "-2" and so on up to
        // "-999".
        if (::mkdir(folder.c_str(), 0755) == 0)
            return folder;
        // Only a taken name is worth another try; a failure such as a read-only disk would meet
        // the next name too.
        if (errno != EEXIST) {
            error = "cannot create " + folder.string() + ": " + std::strerror(errno);
            return {};
        }
    }
    error = "cannot create " + base + ": " + std::strerror(EEXIST);
    return {};
}

// The match is exact: an empty line, "yEs" or "y" followed by a space all count as no.
bool agreed(const std::string& reply) {
    return reply == "y" || reply == "Y" || reply == "yes" || reply == "Yes" || reply == "YES";
}

} // namespace

std::optional<PlayerFolders> lockPlayerFolders(const std::optional<std::filesystem::path>& dataDir,
                                               int& exitCode) {
    const eng::FolderResolution found = eng::resolveGameFolders(dataDir, eng::processFolderEnvironment());
    if (!found.folders) {
        eng::log::error("{}", found.error);
        exitCode = 1;
        return std::nullopt;
    }
    PlayerFolders player{*found.folders, nullptr, {}};
    const std::filesystem::path& data = player.folders.data;
    // Not fatal: the player is returned with a null lock, so callers must check `lock` before
    // using it.
    if (const eng::IoResult made = eng::ensureDirectory(data); !made.ok) {
        eng::log::error("data folder {} cannot be created ({}); progress is kept in memory only",
                        data.string(), made.error);
        return player;
    }
    // Before the log file, which a second copy would otherwise start afresh under the first one.
    player.lock = std::make_unique<eng::FolderLock>(data);
    if (player.lock->status() == eng::FolderLock::Status::busy) {
        eng::log::error("boostrun is already running with data folder {}", data.string());
        exitCode = 1;
        return std::nullopt;
    }
    if (player.lock->status() == eng::FolderLock::Status::failed)
        eng::log::warn("data folder {} cannot be locked ({}); another copy of the game would not be noticed",
                       data.string(), player.lock->error());
    return player;
}

void openPlayerFiles(PlayerFolders& player) {
    const eng::GameFolders& f = player.folders;
    if (const eng::IoResult made = eng::ensureDirectory(f.state); made.ok)
        eng::log::openFile(f.state / eng::kLogFileName);
    else
        eng::log::warn("log folder {} cannot be created ({}); the log goes to standard error only",
                       f.state.string(), made.error);
    // Runs after the log is opened, so that the line for each move can reach the log file as well.
    for (const eng::FileMove& move : eng::moveOldFiles(f)) {
        if (move.outcome == eng::FileMove::Outcome::failed)
            eng::log::warn("{}", move.line);
        else
            eng::log::info("{}", move.line);
    }
    if (const eng::IoResult made = eng::ensureDirectory(f.cache); made.ok)
        player.cacheDir = f.cache;
    else
        eng::log::warn("cache folder {} cannot be created ({}); sounds are synthesised at every launch",
                       f.cache.string(), made.error);
    if (const eng::IoResult made = eng::ensureDirectory(f.config); !made.ok)
        eng::log::warn("settings folder {} cannot be created ({}); choices in the game are not kept",
                       f.config.string(), made.error);
}

int resetProgress(const std::filesystem::path& dataDir, const ResetAnswers& answers, std::ostream& out,
                  std::ostream& err) {
    std::vector<std::filesystem::path> found;
    for (const char* name : kProgressFiles) {
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // found, and the rename below moves the link rather than its target.
        if (std::filesystem::exists(std::filesystem::symlink_status(dataDir / name, ec)))
            found.push_back(dataDir / name);
    }
    if (found.empty()) {
        out << "no progress to reset in " << dataDir.string() << "\n";
        return 0;
    }
    if (!answers.yes) {
        if (!answers.terminal || !answers.input) {
            err << "--reset-progress: no terminal to confirm on; add --yes to reset without asking\n";
            return 2;
        }
        err << "Reset the progress in " << dataDir.string()
            << "? The files are kept in a backup folder. [y/N] " << std::flush;
        std::string reply;
        // At end of input the reply stays empty, which agreed() takes as a no.
        std::getline(*answers.input, reply);
        if (!agreed(reply)) {
            err << "progress not reset\n";
            return 1;
        }
    }
    std::string error;
    // Made only after the question, so a declined reset leaves no empty folder behind. It lies
    // inside the data folder because rename cannot cross file systems.
    const std::filesystem::path backup = makeBackupFolder(dataDir, error);
    if (backup.empty()) {
        err << "progress not reset: " << error << "\n";
        return 1;
    }
    std::string names;
    for (const auto& file : found) {
        // The first failure ends the loop. Files moved before it stay in the backup, and the
        // message lists them so that they can be put back by hand.
        if (::rename(file.c_str(), (backup / file.filename()).c_str()) != 0) {
            err << "progress reset stopped: cannot move " << file.string() << " to " << backup.string()
                << ": " << std::strerror(errno) << (names.empty() ? "" : "; moved there already: " + names)
                << "\n";
            return 1;
        }
        names += (names.empty() ? "" : ", ") + file.filename().string();
    }
    out << "progress reset: " << names << " moved to " << backup.string()
        << "; the next launch starts a new profile\n";
    return 0;
}

} // namespace app
