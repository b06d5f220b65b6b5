/*
 * Changes one key by copying the settings text line by line into a new string; for a file, the
 * whole content is read, edited in memory and written back.
 */
#include "app/settings_file.h"

#include <cstdint>
#include <span>

namespace app {

namespace {

std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    // An empty or blank string would otherwise pass npos to substr, which throws.
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool isKeyLine(std::string_view line, std::string_view key) {
    const std::size_t eq = line.find('=');
    // The whole trimmed left side must match, so setting "lang" leaves "# lang = en" alone: its
    // key is "# lang".
    return eq != std::string_view::npos && trimmed(line.substr(0, eq)) == key;
}

} // namespace

std::string withSetting(std::string_view text, std::string_view key, std::string_view value) {
    const std::string setting = std::string(key) + " = " + std::string(value);
    std::string out;
    bool written = false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (isKeyLine(line, key)) {
            if (!written)
                out += setting + "\n";
            written = true;
        } else {
            out.append(line);
            out += '\n';
        }
        if (end == std::string_view::npos)
            break;
        // After a final newline start equals the size and the loop ends, so "a = 1\n" gains no
        // blank line.
        start = end + 1;
    }
    if (!written)
        out += setting + "\n";
    return out;
}

eng::IoResult saveSetting(const std::filesystem::path& file, std::string_view key, std::string_view value) {
    const eng::ReadResult read = eng::readWholeFile(file, kMaxSettingsBytes);
    // Only a missing file counts as empty; any other read failure returns before the write could
    // replace the existing settings with a single line.
    if (!read.bytes && !read.missing)
        return {false, read.error};
    const std::string old = read.bytes ? std::string(read.bytes->begin(), read.bytes->end()) : std::string();
    const std::string text = withSetting(old, key, value);
    return eng::writeFileAtomically(
        file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace app
