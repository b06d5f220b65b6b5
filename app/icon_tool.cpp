// boostrun-icons: writes the hicolor icon set at build time, drawn by the same code as the window's
// icon. `boostrun-icons FOLDER` writes FOLDER/<n>x<n>/apps/boostrun.png for each installed size;
// `boostrun-icons --svg` prints the scalable icon (desktop/boostrun.svg is its output, kept in the tree).
#include "app/icon.h"
#include "platform/render/screenshot.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: boostrun-icons FOLDER | --svg\n", stderr);
        return 2;
    }
    if (std::string_view(argv[1]) == "--svg") {
        std::fputs(app::iconSvg().c_str(), stdout);
        return 0;
    }
    const std::filesystem::path folder = argv[1];
    for (const int size : app::kIconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path file = folder / name / "apps" / "boostrun.png";
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        const eng::IoResult written = eng::writePng(file, {size, size}, app::drawIcon(size));
        if (ec || !written.ok) {
            std::fprintf(stderr, "boostrun-icons: %s\n", ec ? ec.message().c_str() : written.error.c_str());
            return 1;
        }
    }
    return 0;
}
