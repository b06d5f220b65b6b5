/*
 * Finds the content folder, loads one language's string table from its JSON file and answers key
 * lookups from it. The first lookup loads the table if nothing has yet; setLanguage loads at once
 * and swaps only after success. A change of language or folder raises the revision, which lets
 * cached text notice it, and then calls the listeners. A key without a string is shown as itself.
 */
#include "platform/ui/localisation.h"

#include "platform/log/log.h"
#include "platform/store/files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace eng::ui {

namespace {

std::filesystem::path executableFolder() {
    std::error_code ec;
    // The link is Linux's path to the running program; where it cannot be read, the empty path
    // makes the later folder checks fail.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

bool hasStrings(const std::filesystem::path& folder) {
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder / "strings", ec);
}

// Codes name files, so only letters get through: "../x" or "" never reach the file system.
bool normaliseCode(std::string_view code, std::string& out) {
    if (code.empty() || code.size() > 8)
        return false;
    out.clear();
    for (char c : code) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return false;
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return true;
}

// Whether `path` is `folder` or lies somewhere under it, after resolving links on both.
bool inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code ec;
    const auto p = std::filesystem::weakly_canonical(path, ec);
    const auto f = ec ? std::filesystem::path() : std::filesystem::weakly_canonical(folder, ec);
    if (ec || f.empty())
        return false;
    // Compared part by part, not as text: /src/build/bin lies in /src/build, but /src/build2 does
    // not. The path is inside when every part of the folder has been matched.
    const auto [end, _] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
    return end == f.end();
}

} // namespace

std::filesystem::path Localisation::findContentFolder(const std::filesystem::path& executableFolder,
                                                      const std::filesystem::path& sourceContent,
                                                      const std::filesystem::path& buildTree) {
    // An installed layout wins: a program in /opt/game/bin looks under /opt/game/share. The source
    // tree's content is used only when the program runs from the build tree, so a copy moved
    // elsewhere does not depend on it.
    if (!executableFolder.empty()) {
        const auto installed = executableFolder / ".." / "share" / "boostrun" / "content";
        if (hasStrings(installed))
            return installed.lexically_normal();
    }
    if (!sourceContent.empty() && !buildTree.empty() && inside(executableFolder, buildTree) &&
        hasStrings(sourceContent))
        return sourceContent;
    return {};
}

std::filesystem::path Localisation::defaultContentFolder() {
#if defined(BOOSTRUN_SOURCE_DIR) && defined(BOOSTRUN_BUILD_DIR)
    return findContentFolder(executableFolder(), std::filesystem::path(BOOSTRUN_SOURCE_DIR) / "content",
                             BOOSTRUN_BUILD_DIR);
#else
    return findContentFolder(executableFolder(), {}, {});
#endif
}

// The table is not read here but at the next lookup. The revision goes up before the listeners
// run, so text they ask for is already taken from the new folder.
void Localisation::setContentFolder(std::filesystem::path folder) {
    m_folder = std::move(folder);
    m_loaded = false;
    m_reported.clear();
    ++m_revision;
    changed();
}

const std::filesystem::path& Localisation::contentFolder() const {
    // Only a folder that was found is kept; after a failed search the next call searches again.
    if (m_folder.empty())
        m_folder = defaultContentFolder();
    return m_folder;
}

// Writes `out` only once the whole file has passed, so a refused file leaves the caller's table as
// it was. Each refusal logs its reason.
bool Localisation::loadTable(const std::string& code, Table& out) const {
    if (contentFolder().empty()) {
        log::warn("Language '{}' refused: the game's data folder was not found", code);
        return false;
    }
    const auto file = contentFolder() / "strings" / (code + ".json");
    // Far larger than a table with every key: a larger file is not one, and is not read.
    constexpr std::size_t kMaxTableBytes = 4 << 20;
    const ReadResult read = readWholeFile(file, kMaxTableBytes);
    if (read.missing) {
        log::warn("Language '{}' refused: no string table {}", code, file.string());
        return false;
    }
    if (!read.bytes) {
        log::warn("Language '{}' refused: {}", code, read.error);
        return false;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(read.bytes->begin(), read.bytes->end());
    } catch (const nlohmann::json::exception& e) {
        log::warn("Language '{}' refused: {} is not valid JSON: {}", code, file.string(), e.what());
        return false;
    }
    auto fail = [&](std::string_view field, std::string_view problem) {
        log::warn("Language '{}' refused: {}: field '{}' {}", code, file.string(), field, problem);
        return false;
    };
    if (!doc.is_object())
        return fail("(top level)", "must be an object");
    // Presence is tested before each [] because that operator would insert a missing key, and the
    // type before each get, which would throw outside the try above.
    if (!doc.contains("format") || !doc["format"].is_number_integer())
        return fail("format", "is missing or not an integer");
    if (doc["format"].get<int>() != kFormat)
        return fail("format", "has an unknown version");
    // Codes from setLanguage are upper case, so "de" reads DE.json, and the field in it must be
    // "DE" exactly.
    if (!doc.contains("language") || !doc["language"].is_string() ||
        doc["language"].get<std::string>() != code)
        return fail("language", "is missing or does not match the file name");
    if (!doc.contains("strings") || !doc["strings"].is_object())
        return fail("strings", "is missing or not an object");
    Table table;
    for (const auto& [key, value] : doc["strings"].items()) {
        if (!value.is_string())
            return fail("strings." + key, "is not a string");
        table.emplace(key, value.get<std::string>());
    }
    out = std::move(table);
    return true;
}

void Localisation::ensureLoaded() {
    if (m_loaded)
        return;
    // Set before the attempt, so a failed load is not repeated, and logged, at every lookup. It is
    // tried again after setContentFolder or a call to setLanguage.
    m_loaded = true;
    Table table;
    if (!loadTable(m_language, table))
        table.clear(); // keys show as themselves; the reason is in the log
    m_table = std::move(table);
}

bool Localisation::setLanguage(std::string_view code) {
    std::string normal;
    if (!normaliseCode(code, normal)) {
        log::warn("Language '{}' refused: not a language code", code);
        return false;
    }
    // An empty table does not count as loaded here, so choosing the same language again retries a
    // load that failed.
    if (normal == m_language && m_loaded && !m_table.empty())
        return true;
    // Loaded into a local table first: on refusal the current language and its strings stay in
    // use.
    Table table;
    if (!loadTable(normal, table))
        return false;
    m_language = std::move(normal);
    m_table = std::move(table);
    m_loaded = true;
    m_reported.clear();
    // Language, table and revision are all in place before changed(), since a listener may look up
    // text straight away.
    ++m_revision;
    log::info("Language: {}", m_language);
    changed();
    return true;
}

int Localisation::listen(std::function<void()> changed) {
    // An empty callback still uses up an id, so the caller can pass the result to stopListening
    // either way.
    const int id = m_nextListener++;
    if (changed)
        m_listeners.emplace_back(id, std::move(changed));
    return id;
}

void Localisation::stopListening(int id) {
    std::erase_if(m_listeners, [id](const auto& l) { return l.first == id; });
}

void Localisation::changed() {
    // A listener may stop listening, or add another, while it is called: call a copy.
    const auto listeners = m_listeners;
    for (const auto& listener : listeners) {
        const int id = listener.first; // a structured binding cannot be captured before C++20's fix
        // Looked up in the live list, so a listener removed by an earlier one in this round is not
        // called. One added during the round is not in the copy and waits for the next change.
        if (std::any_of(m_listeners.begin(), m_listeners.end(),
                        [id](const auto& l) { return l.first == id; }))
            listener.second();
    }
}

// The view points into the table, or at the caller's own `key` when the string is missing. Copy it
// if it must outlive either: a change of language or a reload replaces the table.
std::string_view Localisation::text(std::string_view key) {
    ensureLoaded();
    if (auto it = m_table.find(key); it != m_table.end())
        return it->second;
    // Warns once per missing key, not at every lookup; a new language or folder starts the record
    // afresh.
    if (m_reported.find(key) == m_reported.end()) {
        m_reported.emplace(key);
        log::warn("Missing string '{}' in language {}", key, m_language);
    }
    return key;
}

// Unlike text(), asking here logs no warning about a missing key.
bool Localisation::has(std::string_view key) {
    ensureLoaded();
    return m_table.find(key) != m_table.end();
}

std::set<std::string> Localisation::keys() {
    ensureLoaded();
    // Copies of the keys, in sorted order, which stay valid when the table is replaced.
    std::set<std::string> out;
    for (const auto& [k, v] : m_table)
        out.insert(k);
    return out;
}

} // namespace eng::ui
