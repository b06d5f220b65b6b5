// The UI language and its string table, read from strings/<code>.json in the content folder:
//   { "format": 1, "language": "DE", "strings": { "play": "Spielen", ... } }
// Labels with a key show the current language's text and follow a change of language.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng::ui {

class Localisation {
public:
    static constexpr int kFormat = 1;

    // The installed share folder next to the executable (../share/boostrun/content), else, for a build
    // made with BOOSTRUN_SOURCE_CONTENT and run from its own build tree, the source tree's content
    // folder; empty when neither holds the game's strings.
    static std::filesystem::path defaultContentFolder();
    // The rule behind it, for any executable folder: `sourceContent` counts only while `executableFolder`
    // lies inside `buildTree`, so a copy installed from a developer's build never reads the source tree.
    static std::filesystem::path findContentFolder(const std::filesystem::path& executableFolder,
                                                   const std::filesystem::path& sourceContent,
                                                   const std::filesystem::path& buildTree);

    // Where strings/ lives. Changing it reloads the current language's table on next use.
    void setContentFolder(std::filesystem::path folder);
    const std::filesystem::path& contentFolder() const;

    // Two-letter code of the current language; "EN" until another one is set.
    const std::string& language() const { return m_language; }
    // Switches to `code` (letters only, any case) when its table loads; otherwise logs why and keeps
    // the current language.
    bool setLanguage(std::string_view code);

    // The text of `key` in the current language, or the key itself when the table lacks it (logged
    // once per key until the language changes).
    std::string_view text(std::string_view key);
    bool has(std::string_view key);
    // Keys of the current table, for checks of the string files.
    std::set<std::string> keys();

    // Changes whenever the shown texts may have changed (language or folder).
    std::uint64_t revision() const { return m_revision; }

    // Called after each change of revision, in the order they were added, for what holds translated
    // texts of its own (a list's items) rather than keys. The id stops the calls.
    int listen(std::function<void()> changed);
    void stopListening(int id);

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    bool loadTable(const std::string& code, Table& out) const;
    void ensureLoaded();

    mutable std::filesystem::path m_folder;
    std::string m_language = "EN";
    Table m_table;
    bool m_loaded = false; // tried to load m_language's table (it may have failed)
    std::set<std::string, std::less<>> m_reported;
    std::uint64_t m_revision = 1;
    void changed();
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_nextListener = 1;
};

} // namespace eng::ui
