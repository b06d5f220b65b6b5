// Key-value preferences (32-bit ints, 32-bit floats, strings) kept in memory and saved as a whole to one
// SQLite database file.
//
// Floats are stored as SQLite REAL (a 32-bit float survives a double exactly); a NaN, which SQLite cannot
// keep as a REAL, is stored as its IEEE-754 32-bit pattern in an INTEGER, the way older builds stored every
// float, and such patterns are still read.
//
// Entries are read one by one: an entry that does not hold a value of its kind is logged and left out
// (hasKey stays true, the getters give their fallback), and every other entry loads. Only a file that is not
// a readable preferences database at all is moved aside as `<name>.corrupt-<time>`, with one log line, and
// the store starts empty. A file that is there but cannot be read now (locked by another program, no
// permission, a read-only file) is left where it is: the store plays on in memory, says so once, and save()
// writes nothing over it for the life of the store. A failing save is logged once (again only after a
// success in between), keeps every entry in memory and is retried in full by the next save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class PrefsStore {
public:
    // Loads every entry. A missing file is an empty store, not an error; the file is created by save().
    // `busyTimeoutMs` bounds the wait for another program's lock on the file.
    explicit PrefsStore(std::filesystem::path file, int busyTimeoutMs = kDefaultBusyTimeoutMs);

    static constexpr int kDefaultBusyTimeoutMs = 2000;

    bool hasKey(std::string_view key) const;
    std::size_t size() const { return m_entries.size(); }
    enum class Kind { missing, invalid, integer, real, text };
    // What a key holds; `invalid` for an entry stored without a valid value of its kind.
    Kind kindOf(std::string_view key) const;
    // A missing key, or one stored with another kind, gives the fallback.
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.f) const;
    std::string getString(std::string_view key, std::string fallback = {}) const;

    // Change memory only; save() writes them. Setting a key again replaces its value and kind.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string value);

    // Writes all entries in one transaction, creating the folder and the file as needed. False without
    // writing when the file could not be read at load.
    bool save();

    // True when the constructor found a readable database (possibly without entries).
    bool existed() const { return m_existed; }
    // False when the file was there but could not be read (or is read-only): nothing is saved over it.
    bool canSave() const { return m_canSave; }
    const std::filesystem::path& file() const { return m_file; }
    // Why the last save failed; empty once one has succeeded.
    const std::string& saveProblem() const { return m_saveProblem; }

private:
    // monostate: an entry that is stored but holds no valid value of its kind.
    using Value = std::variant<std::monostate, std::int32_t, float, std::string>;

    void load();
    void reportSave(bool ok, const std::string& problem);

    std::filesystem::path m_file;
    std::string m_saveProblem;
    int m_busyTimeoutMs;
    std::map<std::string, Value, std::less<>> m_entries;
    bool m_existed = false;
    bool m_canSave = true;
    bool m_saveFailing = false;
};

} // namespace eng
