/*
 * Turns the process's environment into the folders the game keeps its files in, then moves two
 * older files to where those folders now put them. processFolderEnvironment takes a snapshot of
 * the variables, resolveGameFolders works from that snapshot alone, and moveOldFiles takes the
 * folders it resolved. Each move first tries a plain rename and falls back to copy and delete only
 * when the target is on another file system. No step replaces a file already at the target, and a
 * failed move becomes an outcome with a log line, so one file's failure doesn't stop the next.
 */
#include "platform/store/folders.h"

#include "platform/store/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace eng {
namespace {

// Appended to an XDG base or its default, but not to a single folder the player chose.
constexpr const char* kFolderName = "boostrun";

// An unset variable and one set to an empty string both come back empty, so callers treat them
// alike.
std::string variable(const FolderEnvironment& environment, const std::string& name) {
    const auto found = environment.variables.find(name);
    return found == environment.variables.end() ? std::string() : found->second;
}

// Renames without ever replacing what is at `to`. False with errno set on failure (EEXIST: taken).
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    int rc = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EINVAL) {
        // File systems without RENAME_NOREPLACE: check first; the data folder's lock keeps other
        // copies of the game away meanwhile.
        struct stat existing {};
        // lstat doesn't follow links, so even a dangling link at `to` counts as taken.
        if (::lstat(to.c_str(), &existing) == 0) {
            errno = EEXIST;
            return false;
        }
        rc = ::rename(from.c_str(), to.c_str());
    }
    return rc == 0;
}

// Across file systems: a synced copy under a name of our own beside the target, renamed into place
// without replacing anything, and only then the old file removed.
std::string copyThenRemove(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The sound cache is the larger of the two, some 17 MB.
    constexpr std::size_t kMaxMovedBytes = 256u << 20;
    const ReadResult read = readWholeFile(from, kMaxMovedBytes);
    if (!read.bytes)
        return read.error;
    // Being in the target's own folder, settings.ini.moving is on the same file system as
    // settings.ini, so the final rename can't fail with EXDEV again.
    std::filesystem::path incoming = to;
    incoming += ".moving";
    if (const IoResult written = writeFileAtomically(incoming, *read.bytes); !written.ok)
        return written.error;
    if (!renameNoReplace(incoming, to)) {
        // Saved first because unlink may overwrite errno before the message is built.
        const int err = errno;
        ::unlink(incoming.c_str());
        return "cannot move " + from.string() + " to " + to.string() + ": " + std::strerror(err);
    }
    if (::unlink(from.c_str()) != 0)
        return "copied to " + to.string() + " but cannot remove " + from.string() + ": " +
               std::strerror(errno);
    return {};
}

FileMove moveOne(const std::filesystem::path& from, const std::filesystem::path& folder) {
    FileMove move{from, folder / from.filename(), FileMove::Outcome::moved, {}};
    const auto failed = [&](const std::string& why) {
        move.outcome = FileMove::Outcome::failed;
        move.line = from.string() + ": cannot be moved to " + folder.string() + " (" + why +
                    "); it stays where it is and is still used";
        return move;
    };
    std::error_code ec;
    // symlink_status makes a dangling link count as present too.
    if (std::filesystem::exists(std::filesystem::symlink_status(move.to, ec))) {
        move.outcome = FileMove::Outcome::keptBoth;
        move.line =
            from.string() + ": left where it is, " + move.to.string() + " is already there and is used";
        return move;
    }
    // The rename needs an existing target folder, and on a first run there may be none.
    if (const IoResult made = ensureDirectory(folder); !made.ok)
        return failed(made.error);
    if (!renameNoReplace(from, move.to)) {
        // Something took the name after the check above; the outcome is the same as if it had been
        // there then.
        if (errno == EEXIST) {
            move.outcome = FileMove::Outcome::keptBoth;
            move.line =
                from.string() + ": left where it is, " + move.to.string() + " is already there and is used";
            return move;
        }
        // EXDEV means the two folders are on different file systems, the one failure that copying
        // can get round.
        if (errno != EXDEV)
            return failed(std::strerror(errno));
        if (const std::string error = copyThenRemove(from, move.to); !error.empty())
            return failed(error);
    }
    move.line = "moved " + from.string() + " to " + move.to.string();
    return move;
}

} // namespace

FolderEnvironment processFolderEnvironment() {
    FolderEnvironment environment;
    for (const char* name : {"BOOSTRUN_DATA_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_DATA_HOME", "HOME"})
        if (const char* value = std::getenv(name))
            environment.variables.emplace(name, value);
    const std::filesystem::path home = variable(environment, "HOME");
    // An empty or relative HOME also leads to the password database. The path is copied out
    // because getpwuid's result lives in static storage.
    if (!home.is_absolute())
        if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir)
            environment.accountHome = std::filesystem::path(account->pw_dir);
    return environment;
}

FolderResolution resolveGameFolders(const std::optional<std::filesystem::path>& dataDir,
                                    const FolderEnvironment& environment) {
    std::filesystem::path one = dataDir.value_or(std::filesystem::path());
    if (one.empty())
        one = variable(environment, "BOOSTRUN_DATA_DIR");
    // Used exactly as given, so a relative path is accepted here, unlike in the XDG variables.
    if (!one.empty())
        return {GameFolders{one, one, one, one, true}, {}};

    std::filesystem::path home = variable(environment, "HOME");
    if (!home.is_absolute())
        home = environment.accountHome.value_or(std::filesystem::path());
    // With HOME=/home/ann, XDG_CONFIG_HOME=/cfg gives /cfg/boostrun, while an unset or relative
    // value gives /home/ann/.config/boostrun. Empty means neither base was absolute.
    const auto folder = [&](const char* name, const std::filesystem::path& underHome) {
        const std::filesystem::path base = variable(environment, name);
        if (base.is_absolute())
            return base / kFolderName;
        return home.is_absolute() ? home / underHome / kFolderName : std::filesystem::path();
    };
    GameFolders folders{folder("XDG_CONFIG_HOME", ".config"), folder("XDG_CACHE_HOME", ".cache"),
                        folder("XDG_STATE_HOME", ".local/state"), folder("XDG_DATA_HOME", ".local/share"),
                        false};
    // A missing home matters only if some XDG variable is unusable too; four absolute ones are
    // enough.
    if (folders.config.empty() || folders.cache.empty() || folders.state.empty() || folders.data.empty())
        return {std::nullopt, "no home folder to keep settings and progress in (HOME is not set and the "
                              "account has none); set HOME or give --data-dir DIR"};
    return {folders, {}};
}

std::vector<FileMove> moveOldFiles(const GameFolders& folders) {
    std::vector<FileMove> moves;
    if (folders.single)
        return moves;
    const std::pair<const char*, const std::filesystem::path*> files[] = {
        {kSettingsFileName, &folders.config}, {kSoundCacheFileName, &folders.cache}};
    for (const auto& [name, folder] : files) {
        const std::filesystem::path old = folders.data / name;
        std::error_code ec;
        // Two XDG variables may name the same base, and the file is then already in place; without
        // this check it would be reported as blocked by itself.
        if (*folder == folders.data || !std::filesystem::is_regular_file(old, ec))
            continue;
        moves.push_back(moveOne(old, *folder));
    }
    return moves;
}

} // namespace eng
