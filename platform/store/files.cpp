#include "platform/store/files.h"

#include "platform/store/store_faults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace eng {
namespace {

std::string describe(const std::filesystem::path& path, const std::string& what, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

// Closes on scope exit so every early return releases the descriptor.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return m_fd; }
    // Returns close()'s errno (0 on success); some file systems report write errors only here.
    int close() {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    // write() may accept only part of the data, so the loop goes on from the first byte not yet
    // taken.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    // A bare name such as save.dat has an empty parent, and opening an empty path would fail, so
    // the current folder stands in.
    const auto parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// A player's file may be a link to where it really lives (another drive, a synced folder): the new
// bytes go to the link's target, replaced beside it, and the link stays. A link to nothing is written
// through as well; where its target's folder is missing too, the write fails and says so.
std::filesystem::path throughLinks(std::filesystem::path file) {
    // As many links deep as the system itself follows.
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(file, ec))
            return file;
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec)
            return file;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}

} // namespace

IoResult writeFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    AtomicFileWriter writer(file);
    writer.write(bytes);
    return writer.commit();
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path file)
    : m_file(throughLinks(std::move(file))), m_temp(m_file) {
    m_temp += ".tmp";
    // A temp left by a crash is removed (a link is removed, not what it points to) and the new one is
    // created afresh, never through a link: opening the old path again could write into another file.
    if (::unlink(m_temp.c_str()) != 0 && errno != ENOENT) {
        m_result = IoResult{false, describe(m_file, "cannot remove the old temporary file of", errno)};
        return;
    }
    m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (m_fd < 0)
        m_result = IoResult{false, describe(m_file, "cannot create the temporary file for", errno)};
    else if (const int err = store_faults::injected(store_faults::Op::write))
        fail("cannot write", err);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_temp.c_str());
    }
}

// Takes err by value, so the close and unlink below cannot change the errno being reported. After
// commit() has closed the file m_fd is already -1, and only the temporary file is removed.
void AtomicFileWriter::fail(const std::string& what, int err) {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temp.c_str());
    m_result = IoResult{false, describe(m_file, what, err)};
}

void AtomicFileWriter::write(std::span<const std::uint8_t> bytes) {
    if (!m_result.ok)
        return;
    if (const int err = writeAll(m_fd, bytes))
        fail("cannot write", err);
}

IoResult AtomicFileWriter::commit() {
    if (!m_result.ok)
        return m_result;
    // A nonzero injected error is handled like an errno from the real call, which is then not
    // made.
    if (const int err = store_faults::injected(store_faults::Op::sync)) {
        fail("cannot sync", err);
        return m_result;
    }
    // The data must reach the disk before the rename, or a power cut could leave the target's name
    // on an incomplete file.
    if (::fsync(m_fd) != 0) {
        fail("cannot sync", errno);
        return m_result;
    }
    const int closed = ::close(m_fd) == 0 ? 0 : errno;
    // Cleared before fail() runs, so the descriptor is not closed a second time.
    m_fd = -1;
    if (closed) {
        fail("cannot close", closed);
        return m_result;
    }
    if (const int err = store_faults::injected(store_faults::Op::rename)) {
        fail("cannot replace", err);
        return m_result;
    }
    if (::rename(m_temp.c_str(), m_file.c_str()) != 0) {
        fail("cannot replace", errno);
        return m_result;
    }

    // The rename is only durable once the folder entry itself is on disk.
    const auto dir = folderOf(m_file);
    // From here on the target is already replaced and the temporary name is gone, so errors set
    // m_result directly instead of going through fail().
    if (const int err = store_faults::injected(store_faults::Op::syncFolder))
        return m_result = IoResult{false, describe(dir, "cannot sync the folder", err)};
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0 || ::fsync(dirFd.get()) != 0)
        return m_result = IoResult{false, describe(dir, "cannot sync the folder", errno)};
    // Committed: nothing is left for the destructor to remove.
    m_result = IoResult{false, describe(m_file, "already committed", EALREADY)};
    // The caller gets a success while m_result holds the EALREADY error, so a second commit() is
    // refused and later pieces are dropped.
    return {};
}

ReadResult readWholeFile(const std::filesystem::path& file, std::size_t maxBytes) {
    ReadResult result;
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer, for ever.
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        struct stat link {};
        // ENOTDIR: a parent is a plain file, so the file cannot exist either.
        if (errno == ENOENT && ::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            result.cannotRead = true;
            result.error = "cannot read " + file.string() + ": it is a link to a file that is not there";
        } else if (errno == ENOENT || errno == ENOTDIR) {
            result.missing = true;
        } else {
            result.cannotRead = errno != EISDIR && errno != ELOOP;
            result.error = describe(file, "cannot open", errno);
        }
        return result;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        result.cannotRead = true;
        result.error = describe(file, "cannot inspect", errno);
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.error = describe(file, "cannot read", EISDIR);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = "cannot read " + file.string() + ": not a plain file (" +
                       (S_ISFIFO(info.st_mode)  ? "a FIFO"
                        : S_ISSOCK(info.st_mode) ? "a socket"
                                                 : "a device") +
                       ")";
        return result;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        result.tooLarge = true;
        result.error = "cannot read " + file.string() + ": it is " + std::to_string(info.st_size) +
                       " bytes, more than the " + std::to_string(maxBytes) + " it may hold";
        return result;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.cannotRead = true;
            result.error = describe(file, "cannot read", errno);
            return result;
        }
        if (n == 0)
            break;
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) { // it grew while being read
            result.tooLarge = true;
            result.error = "cannot read " + file.string() + ": it is more than the " + std::to_string(maxBytes) +
                           " bytes it may hold";
            return result;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    result.bytes = std::move(bytes);
    return result;
}

FolderLock::FolderLock(const std::filesystem::path& dir) {
    const auto file = dir / "boostrun.lock";
    // The flock marks the folder as taken, not the file's existence, so a lock file left by a
    // crash blocks nobody. O_CLOEXEC keeps a program started by exec from inheriting the
    // descriptor and with it the lock.
    m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_error = describe(file, "cannot open", errno);
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_status = Status::held;
        return;
    }
    const int err = errno;
    m_status = err == EWOULDBLOCK ? Status::busy : Status::failed;
    m_error = describe(file, "cannot lock", err);
    ::close(m_fd);
    m_fd = -1;
}

FolderLock::~FolderLock() {
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

bool isWritable(const std::filesystem::path& file) {
    // Errors such as ENOENT count as writable, so a file not created yet passes.
    return ::access(file.c_str(), W_OK) == 0 || (errno != EACCES && errno != EPERM && errno != EROFS);
}

std::filesystem::path moveAside(const std::filesystem::path& file, std::string* error) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

    const std::string base = file.string() + ".corrupt-" + stamp;
    // Tries the plain name first and then -1 up to -999; only a taken name leads to another try.
    for (int n = 0; n < 1000; ++n) {
        const std::filesystem::path target = n == 0 ? base : base + "-" + std::to_string(n);
        // RENAME_NOREPLACE: an earlier damaged copy with the same name must survive.
        int rc = ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && errno == EINVAL) {
            // File systems without RENAME_NOREPLACE: check first, which is good enough for one game.
            struct stat existing {};
            if (::lstat(target.c_str(), &existing) == 0)
                continue;
            rc = ::rename(file.c_str(), target.c_str());
        }
        if (rc == 0)
            return target;
        if (errno != EEXIST) {
            if (error)
                *error = describe(file, "cannot move aside", errno);
            return {};
        }
    }
    if (error)
        *error = describe(file, "cannot move aside", EEXIST);
    return {};
}

IoResult ensureDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec && std::filesystem::is_directory(dir, ec))
        return {};
    if (!ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    return IoResult{false, "cannot create the folder " + dir.string() + ": " + ec.message()};
}

} // namespace eng
