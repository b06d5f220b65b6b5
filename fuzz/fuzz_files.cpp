/*
 * Keeps one temporary folder per process for the fuzz targets: the first scratchDir call creates
 * it, and the static's destructor removes it at normal exit.
 */
#include "fuzz/fuzz_files.h"

#include <spdlog/spdlog.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {
namespace {

struct Scratch {
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "boostrun-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the path is taken from pattern only after the
        // call.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~Scratch() {
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

} // namespace

const std::filesystem::path& scratchDir() {
    static const Scratch scratch;
    return scratch.path;
}

void writeFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void clearScratch() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratchDir(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

void quietLog() {
    spdlog::set_level(spdlog::level::off);
}

} // namespace fuzz
