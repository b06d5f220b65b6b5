// The option parser called as main() calls it, for the tests of the command line and the settings file.
#pragma once

#include "app/options.h"
#include "support/temp_dir.h"

#include <fstream>
#include <string>
#include <vector>

namespace test {

inline app::ParseResult parse(std::vector<std::string> args) {
    args.insert(args.begin(), "boostrun");
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    return app::parseOptions(static_cast<int>(argv.size()), argv.data());
}

// `args` after --data-dir of a fresh folder whose settings.ini holds `settings`.
inline app::ParseResult parseWithSettings(const std::string& settings, const std::vector<std::string>& args) {
    TempDir dir;
    std::ofstream(dir.path() / "settings.ini") << settings;
    std::vector<std::string> all{"--data-dir", dir.path().string()};
    all.insert(all.end(), args.begin(), args.end());
    return parse(all);
}

} // namespace test
