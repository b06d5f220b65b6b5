/*
 * Counts down the calls of each operation and gives the armed errno to the call that brings the
 * count to zero. The first failAt() also puts a wrapper VFS in front of SQLite's default one. Its
 * write, sync and delete hooks ask injected() before passing the call on; the other file methods
 * only forward. The counters are global, so the calls of every user of an operation count towards
 * the same nth.
 */
#include "platform/store/store_faults.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace eng::store_faults {
namespace {

struct Fault {
    int countdown = 0; // calls left up to the failing one; 0: none armed
    int error = 0;
};
// Indexed by the value of Op, so a fifth operation needs a larger array.
Fault g_faults[4];

// SQLite sees the disk's error as its own result code.
int sqliteCode(int error, int ioCode) {
    // With ENOSPC a write gives SQLITE_FULL; with EIO it gives SQLITE_IOERR_WRITE.
    return error == ENOSPC ? SQLITE_FULL : ioCode;
}

// A pass-through VFS over the default one that fails the armed call. It becomes SQLite's default only
// once a test arms a fault, so the game itself never runs through it.
struct FaultFile {
    // Must stay first: SQLite holds a pointer to this base, and real() casts it back to FaultFile.
    sqlite3_file base;
    sqlite3_file* real; // allocated right behind this struct
};
// Null until the first fault is armed, which also tells useFaultVfs() whether it has run.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<FaultFile*>(file)->real;
}

int xClose(sqlite3_file* f) {
    return real(f)->pMethods->xClose(real(f));
}
int xRead(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), data, amount, offset);
}
int xWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (const int err = injected(Op::write))
        return sqliteCode(err, SQLITE_IOERR_WRITE);
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (const int err = injected(Op::sync))
        return sqliteCode(err, SQLITE_IOERR_FSYNC);
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

// Filled by position. The leading 3 is the interface version, which lets SQLite use the
// shared-memory and fetch methods as well.
const sqlite3_io_methods kMethods = {3,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     xShmMap,
                                     xShmLock,
                                     xShmBarrier,
                                     xShmUnmap,
                                     xFetch,
                                     xUnfetch};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = reinterpret_cast<FaultFile*>(file);
    // The real file's storage starts right after this struct, in the extra bytes that szOsFile
    // asks for.
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    const int rc = g_real->xOpen(g_real, name, f->real, flags, outFlags);
    // SQLite closes a file only when its methods are set, so they follow the real file's.
    f->base.pMethods = f->real->pMethods ? &kMethods : nullptr;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    // A failure returns before the real delete, so the file stays on disk as it would after a
    // failed removal.
    if (const int err = injected(Op::rename))
        return sqliteCode(err, SQLITE_IOERR_DELETE);
    return g_real->xDelete(g_real, name, syncDir);
}

void useFaultVfs() {
    // A second pass would find the wrapper itself as the default, and its hooks would then call
    // themselves without end.
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    // Starts as a copy, so entries not replaced below, such as path handling, remain the default
    // VFS's own.
    g_vfs = *g_real;
    g_vfs.iVersion = g_real->iVersion;
    // SQLite allocates this many bytes per open file, which must hold the wrapper and the real
    // file behind it.
    g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
    g_vfs.pNext = nullptr;
    g_vfs.zName = "boostrun-faults";
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = xDelete;
    // The 1 makes it the default. Connections opened earlier keep their old VFS, so a fault
    // reaches only databases opened afterwards.
    sqlite3_vfs_register(&g_vfs, 1);
}

} // namespace

void failAt(Op op, int nth, int error) {
    useFaultVfs();
    g_faults[static_cast<int>(op)] = Fault{nth, error};
}

void clear() {
    // Disarms the counters only; the wrapper stays registered and passes calls through.
    for (auto& f : g_faults)
        f = Fault{};
}

int injected(Op op) {
    Fault& f = g_faults[static_cast<int>(op)];
    // Armed with 3, the count goes to 2 and 1, both returning 0, then to 0, returning the error.
    // It stays at 0, so later calls succeed.
    if (f.countdown == 0 || --f.countdown > 0)
        return 0;
    return f.error;
}

} // namespace eng::store_faults
