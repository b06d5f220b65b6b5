// File helpers for saved data: crash-safe replacement, whole-file reads, moving damaged files aside,
// and the lock on the data folder (where the folders are: platform/store/folders.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

struct IoResult {
    bool ok = true;
    std::string error; // names the file and the system's reason when !ok
};

// Writes `<file>.tmp` beside the target, syncs it, renames it over the target and syncs the folder,
// so a crash leaves either the old or the new file, never a mix. The old file is never removed first.
// Where `file` is a link, the target is what is replaced (beside it), and the link stays.
// A folder sync that fails after the rename is reported too: the new file is in place but might not
// survive a power cut.
IoResult writeFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

// The same replacement for a file written piece by piece, so a large file never has to be held whole:
// the pieces go to `<file>.tmp`, and commit() syncs, renames and syncs the folder. A writer dropped
// without commit() (or after a failed piece) removes its temporary file and leaves the target as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path file);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once any step has failed; later pieces are ignored and commit() reports the first error.
    bool ok() const { return m_result.ok; }
    void write(std::span<const std::uint8_t> bytes);
    IoResult commit();

private:
    void fail(const std::string& what, int err);

    std::filesystem::path m_file;
    std::filesystem::path m_temp;
    int m_fd = -1;
    IoResult m_result;
};

struct ReadResult {
    std::optional<std::vector<std::uint8_t>> bytes; // set when the whole file was read
    bool missing = false;                           // nothing there; not an error
    std::string error;                              // why an existing path could not be read
    // With an error: the file is there but could not be read now (no permission, a disk error, a link
    // whose target is missing, as a drive not mounted), which says nothing about its bytes. False for a
    // path that is not a plain file at all, and for one that is too large.
    bool cannotRead = false;
    bool tooLarge = false; // more than the reader's cap
};
// Reads a plain file of at most `maxBytes` bytes. A FIFO, a device or a folder is refused without
// waiting on it, and a larger file before anything is allocated for it.
ReadResult readWholeFile(const std::filesystem::path& file, std::size_t maxBytes);

// False when `file` exists but this process may not write it (its mode, a read-only file system).
bool isWritable(const std::filesystem::path& file);

// Renames a damaged file (or folder) to `<name>.corrupt-<YYYYMMDD-HHMMSS>` beside it, with `-<n>` added
// when that name is taken, so the player's data is kept for inspection. Returns the new path, or an
// empty path on failure (with the reason in *error when given).
std::filesystem::path moveAside(const std::filesystem::path& file, std::string* error = nullptr);

// An advisory lock on a data folder (flock on `<dir>/boostrun.lock`), held for the life of the object,
// so a second copy of the game on the same folder can tell and stay away from the profile.
class FolderLock {
public:
    enum class Status { held, busy, failed };
    // Tries once, without waiting.
    explicit FolderLock(const std::filesystem::path& dir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Status status() const { return m_status; }
    const std::string& error() const { return m_error; } // when not held

private:
    int m_fd = -1;
    Status m_status = Status::failed;
    std::string m_error;
};

// Creates the folder and any missing parents; fine when it already exists.
IoResult ensureDirectory(const std::filesystem::path& dir);

} // namespace eng
