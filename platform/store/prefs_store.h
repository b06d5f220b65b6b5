// Key-value preferences (32-bit ints, 32-bit floats, strings) kept in memory and saved as a whole to one
// SQLite database file.
//
// Floats are stored as their IEEE-754 32-bit pattern (an INTEGER beside a kind column), so every value,
// including -0 and NaN payloads, comes back bit for bit; a REAL column would not guarantee that.
//
// A file that is not a readable preferences database is moved aside as `<name>.corrupt-<time>` with one
// log line, and the store starts empty. A failing save is logged once (again only after a success in
// between), keeps every entry in memory and is retried in full by the next save.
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
    explicit PrefsStore(std::filesystem::path file);

    bool hasKey(std::string_view key) const;
    std::size_t size() const { return m_entries.size(); }
    // A missing key, or one stored with another kind, gives the fallback.
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.f) const;
    std::string getString(std::string_view key, std::string fallback = {}) const;

    // Change memory only; save() writes them. Setting a key again replaces its value and kind.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string value);

    // Writes all entries in one transaction, creating the folder and the file as needed.
    bool save();

    // True when the constructor found a readable database (possibly without entries).
    bool existed() const { return m_existed; }
    const std::filesystem::path& file() const { return m_file; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;

    void load();
    void reportSave(bool ok, const std::string& problem);

    std::filesystem::path m_file;
    std::map<std::string, Value, std::less<>> m_entries;
    bool m_existed = false;
    bool m_saveFailing = false;
};

} // namespace eng
