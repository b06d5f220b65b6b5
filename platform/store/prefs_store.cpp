#include "platform/store/prefs_store.h"

#include "platform/log/log.h"
#include "platform/store/files.h"

#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace eng {
namespace {

// The value column has no declared type, so SQLite stores each value as it was bound; readValue()
// relies on telling INTEGER, REAL and TEXT apart.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL)";

// sqlite3_close() refuses a connection that still has open statements, so a Db must be declared
// before its Stmt objects, which are then destroyed first.
struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// What went wrong with an SQLite call: the result code decides whether the file is damaged.
struct DbError {
    int code = SQLITE_OK;
    std::string message;
};

// Copies the message at once, because SQLite's text belongs to a connection that is closed when
// the caller returns. Without a handle, only the general text for the code is available.
DbError errorOf(sqlite3* db, int code) {
    return DbError{code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

std::optional<DbError> open(const std::filesystem::path& file, int flags, int busyTimeoutMs, Db& db) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    db.reset(raw); // sqlite3_open_v2 hands back a handle even on failure; it must still be closed
    if (rc != SQLITE_OK)
        return errorOf(db.get(), rc);
    // With extended codes off, results such as SQLITE_CORRUPT_INDEX arrive as plain
    // SQLITE_CORRUPT, which isDamaged() can match.
    sqlite3_extended_result_codes(db.get(), 0);
    sqlite3_busy_timeout(db.get(), busyTimeoutMs);
    return std::nullopt;
}

std::optional<DbError> prepare(sqlite3* db, const char* sql, Stmt& stmt) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    stmt.reset(raw);
    if (rc != SQLITE_OK)
        return errorOf(db, rc);
    return std::nullopt;
}

std::optional<DbError> exec(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return errorOf(db, rc);
    return std::nullopt;
}

std::string textColumn(sqlite3_stmt* stmt, int column) {
    // The text is fetched before its byte count, since the fetch may convert the value. Using the
    // count keeps any zero bytes inside the string.
    const auto* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// Only these say the bytes themselves are bad. A lock, a missing permission, a read-only file or a disk
// error says nothing about the data, which must then be kept as it is.
bool isDamaged(int code) {
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT;
}

// Reads one stored value as its kind, or nothing when it holds no valid value of that kind.
std::optional<std::variant<std::int32_t, float, std::string>> readValue(sqlite3_stmt* rows,
                                                                        const std::string& kind) {
    // Asked before the value is read, as a type conversion would make the answer undefined.
    const int type = sqlite3_column_type(rows, 2);
    if (kind == "int" && type == SQLITE_INTEGER) {
        const sqlite3_int64 number = sqlite3_column_int64(rows, 2);
        if (number >= INT32_MIN && number <= INT32_MAX)
            return static_cast<std::int32_t>(number);
    } else if (kind == "float" && type == SQLITE_FLOAT) {
        const double number = sqlite3_column_double(rows, 2);
        // Infinities pass, but a finite number beyond float's range, such as 1e39, is refused
        // because the cast would be undefined.
        if (!std::isfinite(number) || std::abs(number) <= std::numeric_limits<float>::max())
            return static_cast<float>(number);
    } else if (kind == "float" && type == SQLITE_INTEGER) {
        // The 32-bit pattern older builds wrote for every float, and this one for NaN.
        const sqlite3_int64 number = sqlite3_column_int64(rows, 2);
        // 1065353216 is 0x3F800000 and gives 1.0f. An integer in a float row is therefore a bit
        // pattern, never a plain number.
        if (number >= 0 && number <= UINT32_MAX)
            return std::bit_cast<float>(static_cast<std::uint32_t>(number));
    } else if (kind == "string" && type == SQLITE_TEXT) {
        return textColumn(rows, 2);
    }
    return std::nullopt;
}

// Moves the rollback journal or WAL files along with a damaged database; left behind, SQLite would try
// to apply them to the fresh file that replaces it.
void moveCompanions(const std::filesystem::path& file, const std::filesystem::path& movedTo) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path from = file;
        // The same suffix goes on both names, so SQLite can still pair the files with the moved
        // database.
        from += suffix;
        std::filesystem::path to = movedTo;
        to += suffix;
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(from, ec)))
            std::filesystem::rename(from, to, ec);
    }
}

// SQLite makes its journal and WAL files itself, never as links. A link in their place (dangling, it
// failed every save with "unable to open database file"; to a file, it made the store unreadable) is
// moved aside, named, so the store works again and nothing the link pointed at is touched.
void setAsideLinkedCompanions(const std::filesystem::path& file) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path companion = file;
        companion += suffix;
        std::error_code ec;
        if (!std::filesystem::is_symlink(companion, ec))
            continue;
        std::string error;
        const auto movedTo = moveAside(companion, &error);
        if (movedTo.empty())
            log::error("preferences file {}: {} is a link, which SQLite never makes, and could not be moved "
                       "aside ({})",
                       file.string(), companion.string(), error);
        else
            log::error("preferences file {}: {} is a link, which SQLite never makes; moved it to {}",
                       file.string(), companion.string(), movedTo.string());
    }
}

} // namespace

PrefsStore::PrefsStore(std::filesystem::path file, int busyTimeoutMs)
    : m_file(std::move(file)), m_busyTimeoutMs(busyTimeoutMs) {
    load();
}

void PrefsStore::load() {
    setAsideLinkedCompanions(m_file);
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(m_file, ec);
    if (!std::filesystem::exists(status))
        return;

    // Reads into a scratch map so a half-read file leaves the store empty rather than half-filled.
    std::map<std::string, Value, std::less<>> entries;
    std::vector<std::string> badEntries;
    bool readOnly = false;
    auto read = [&]() -> std::optional<DbError> {
        if (std::filesystem::is_directory(status))
            return DbError{SQLITE_NOTADB, "it is a folder"};
        // SQLite would wait on a FIFO for ever, and a device holds no preferences; followed through a
        // link, as SQLite follows it.
        if (const auto target = std::filesystem::status(m_file, ec);
            std::filesystem::exists(target) && !std::filesystem::is_regular_file(target) &&
            !std::filesystem::is_directory(target))
            return DbError{SQLITE_CANTOPEN, "it is not a plain file"};
        Db db;
        // Read-write: a journal left by a crash must be rolled back before the data is trusted.
        if (auto err = open(m_file, SQLITE_OPEN_READWRITE, m_busyTimeoutMs, db))
            return err;
        // SQLite quietly opens a file it may not write to read-only.
        readOnly = sqlite3_db_readonly(db.get(), "main") == 1;
        Stmt shape;
        if (auto err =
                prepare(db.get(), "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", shape))
            return err;
        std::vector<std::pair<std::string, int>> columns;
        int rc;
        while ((rc = sqlite3_step(shape.get())) == SQLITE_ROW)
            columns.emplace_back(textColumn(shape.get(), 0), sqlite3_column_int(shape.get(), 1));
        if (rc != SQLITE_DONE)
            return errorOf(db.get(), rc);
        if (columns.empty())
            return std::nullopt; // a database without our table yet: nothing stored
        const std::vector<std::pair<std::string, int>> expected{{"key", 1}, {"kind", 0}, {"value", 0}};
        if (columns != expected)
            return DbError{SQLITE_CORRUPT, "the prefs table has the wrong columns"};

        Stmt rows;
        if (auto err = prepare(db.get(), "SELECT key, kind, value FROM prefs", rows))
            return err;
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            std::string key = textColumn(rows.get(), 0);
            const std::string kind = textColumn(rows.get(), 1);
            if (auto value = readValue(rows.get(), kind)) {
                std::visit([&](auto&& v) { entries[std::move(key)] = std::move(v); }, std::move(*value));
            } else {
                badEntries.push_back("entry '" + key + "' holds no valid " + kind + " value");
                entries[std::move(key)] = std::monostate{};
            }
        }
        if (rc != SQLITE_DONE)
            return errorOf(db.get(), rc);
        return std::nullopt;
    };

    const auto err = read();
    if (!err) {
        m_entries = std::move(entries);
        m_existed = true;
        for (const auto& problem : badEntries)
            log::warn("preferences file {}: {}; that setting keeps its default", m_file.string(), problem);
        if (readOnly) {
            m_canSave = false;
            log::error("preferences file {} is read-only; playing on in memory and saving nothing over it",
                       m_file.string());
        }
        return;
    }
    if (!isDamaged(err->code)) {
        m_canSave = false;
        log::error("preferences file {} cannot be read ({}); it is left as it is, and the game plays on in "
                   "memory and saves nothing over it",
                   m_file.string(), err->message);
        return;
    }
    std::string moveError;
    const auto movedTo = moveAside(m_file, &moveError);
    if (movedTo.empty()) {
        m_canSave = false;
        log::error("preferences file {} is unusable ({}) and could not be moved aside ({}); playing on in "
                   "memory and saving nothing over it",
                   m_file.string(), err->message, moveError);
        return;
    }
    moveCompanions(m_file, movedTo);
    log::error("preferences file {} is unusable ({}); moved it to {} and starting with empty preferences",
               m_file.string(), err->message, movedTo.string());
}

bool PrefsStore::hasKey(std::string_view key) const {
    return m_entries.find(key) != m_entries.end();
}

PrefsStore::Kind PrefsStore::kindOf(std::string_view key) const {
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return Kind::missing;
    // index() is the position of the held alternative in Value, so this array must keep the same
    // order.
    constexpr Kind kinds[] = {Kind::invalid, Kind::integer, Kind::real, Kind::text};
    return kinds[it->second.index()];
}

int PrefsStore::getInt(std::string_view key, int fallback) const {
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return fallback;
    // Kinds are not converted: a key holding 1.5f or the text "7" gives the fallback.
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value ? *value : fallback;
}

float PrefsStore::getFloat(std::string_view key, float fallback) const {
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return fallback;
    const auto* value = std::get_if<float>(&it->second);
    return value ? *value : fallback;
}

std::string PrefsStore::getString(std::string_view key, std::string fallback) const {
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return fallback;
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : fallback;
}

void PrefsStore::setInt(std::string_view key, int value) {
    // Replaces the kind along with the value, so setting a key that was invalid makes save() write
    // it.
    m_entries.insert_or_assign(std::string(key), value);
}

void PrefsStore::setFloat(std::string_view key, float value) {
    m_entries.insert_or_assign(std::string(key), value);
}

void PrefsStore::setString(std::string_view key, std::string value) {
    m_entries.insert_or_assign(std::string(key), std::move(value));
}

bool PrefsStore::save() {
    if (!m_canSave)
        return false; // said once at load
    setAsideLinkedCompanions(m_file); // one may have been put there since the load
    if (const auto dir = ensureDirectory(m_file.parent_path().empty() ? "." : m_file.parent_path());
        !dir.ok) {
        reportSave(false, "cannot save preferences to " + m_file.string() + ": " + dir.error);
        return false;
    }

    auto write = [&]() -> std::optional<DbError> {
        Db db;
        if (auto err = open(m_file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_busyTimeoutMs, db))
            return err;
        if (auto err = exec(db.get(), "PRAGMA synchronous=FULL"))
            return err;
        if (auto err = exec(db.get(), "BEGIN IMMEDIATE"))
            return err;
        auto body = [&]() -> std::optional<DbError> {
            if (auto err = exec(db.get(), kCreateTable))
                return err;
            Stmt insert;
            if (auto err = prepare(
                    db.get(), "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", insert))
                return err;
            for (const auto& [key, value] : m_entries) {
                if (std::holds_alternative<std::monostate>(value))
                    continue; // never read, so the stored row stays as it was
                sqlite3_reset(insert.get());
                sqlite3_bind_text(insert.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
                if (const auto* i = std::get_if<std::int32_t>(&value)) {
                    sqlite3_bind_text(insert.get(), 2, "int", -1, SQLITE_STATIC);
                    sqlite3_bind_int64(insert.get(), 3, *i);
                } else if (const auto* f = std::get_if<float>(&value)) {
                    sqlite3_bind_text(insert.get(), 2, "float", -1, SQLITE_STATIC);
                    // SQLite turns a NaN REAL into NULL, so a NaN keeps its bit pattern.
                    if (std::isnan(*f))
                        sqlite3_bind_int64(insert.get(), 3, std::bit_cast<std::uint32_t>(*f));
                    else
                        sqlite3_bind_double(insert.get(), 3, static_cast<double>(*f));
                } else {
                    const auto& s = std::get<std::string>(value);
                    sqlite3_bind_text(insert.get(), 2, "string", -1, SQLITE_STATIC);
                    sqlite3_bind_text(insert.get(), 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
                }
                if (const int rc = sqlite3_step(insert.get()); rc != SQLITE_DONE)
                    return errorOf(db.get(), rc);
            }
            insert.reset();
            return exec(db.get(), "COMMIT");
        };
        auto err = body();
        if (err && !sqlite3_get_autocommit(db.get()))
            exec(db.get(), "ROLLBACK");
        return err;
    };

    auto err = write();
    if (err && isDamaged(err->code)) {
        // Damaged since it was loaded: keep it for inspection and write a fresh file.
        if (const auto movedTo = moveAside(m_file); !movedTo.empty()) {
            moveCompanions(m_file, movedTo);
            log::error("preferences file {} was damaged ({}); moved it to {}", m_file.string(), err->message,
                       movedTo.string());
            err = write();
        }
    }
    reportSave(!err,
               err ? "cannot save preferences to " + m_file.string() + ": " + err->message : std::string());
    return !err;
}

void PrefsStore::reportSave(bool ok, const std::string& problem) {
    if (!ok && !m_saveFailing)
        log::error("{}", problem);
    else if (ok && m_saveFailing)
        log::info("preferences saved to {} again", m_file.string());
    m_saveFailing = !ok;
    m_saveProblem = ok ? std::string() : problem;
}

} // namespace eng
