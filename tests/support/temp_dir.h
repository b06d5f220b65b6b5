// A fresh folder per test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace test {

// Gives a test its own directory on disk, plus helpers that write, read and list files there in
// one call. TempDir ties the directory's life to the object, so a fixture that holds one as a
// member must keep it alive as long as anything uses the path. The file helpers open in binary
// mode, so bytes and line ends come back exactly as written.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "boostrun-test-XXXXXX").string();
        // mkdtemp creates the folder and overwrites the six X characters in place, so it needs a
        // writable buffer, and pattern holds the real name afterwards.
        if (!::mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        m_path = pattern;
    }
    ~TempDir() {
        // The error_code overload reports a failed removal here instead of throwing; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would share the path, and the first of the two to be destroyed would delete the
    // folder under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << file;
}

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    writeBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

inline std::string readText(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string, so an empty result does not prove
    // that the file exists.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names in `dir` that start with `prefix`, e.g. the copies moved aside as "<name>.corrupt-...".
inline std::vector<std::filesystem::path> entriesStartingWith(const std::filesystem::path& dir,
                                                              const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    // Looks at direct children only, and their order is unspecified, so callers should not rely on
    // which match comes first.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix))
            found.push_back(entry.path());
    return found;
}

} // namespace test
