// settings.ini as the option parser reads it: any bytes give options or an exit code of 2 with a
// message that names the file; nothing throws.
#include "app/options.h"
#include "fuzz/fuzz_files.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::scratchDir() / "settings.ini";
    fuzz::writeFile(file, data, size);
    const std::string dir = fuzz::scratchDir().string();
    const char* argv[] = {"boostrun", "--data-dir", dir.c_str()};
    const app::ParseResult result = app::parseOptions(3, argv);
    if (!result.options && (result.exitCode != 2 || result.output.find(file.string()) == std::string::npos))
        std::abort();
    return 0;
}
