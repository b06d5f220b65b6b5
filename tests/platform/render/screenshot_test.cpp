// PNG files of a frame and the names F12 gives them.
#include "platform/render/screenshot.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <stb_image.h>

namespace {

TEST(Screenshot, WritesAPngThatReadsBackPixelForPixel) {
    test::TempDir dir;
    // Three by two pixels of four bytes make 24 bytes with values 0 to 230, so none wraps and a
    // swapped row or channel shows up.
    std::vector<std::uint8_t> rgba(3 * 2 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 10);
    const auto file = dir.path() / "shot.png";
    ASSERT_TRUE(eng::writePng(file, {3, 2}, rgba).ok);
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA output whatever the file stores, which the 24-byte comparison below
    // relies on.
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_TRUE(std::equal(rgba.begin(), rgba.end(), pixels)) << "top row first, as given";
    stbi_image_free(pixels);
    // No temporary file may remain beside the finished picture.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png.tmp"));
}

TEST(Screenshot, RefusesAPictureOfTheWrongSizeAndReportsAnUnwritableFolder) {
    test::TempDir dir;
    // A 4x4 picture needs 64 bytes, not 10.
    EXPECT_FALSE(eng::writePng(dir.path() / "a.png", {4, 4}, std::vector<std::uint8_t>(10)).ok);
    // The four bytes do fit 1x1, so the absent folder is what makes this fail, and the error must
    // name it.
    const auto r = eng::writePng(dir.path() / "missing" / "a.png", {1, 1}, {1, 2, 3, 4});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("missing"), std::string::npos) << r.error;
}

TEST(Screenshot, NamesCarryTheTimeAndNeverOverwrite) {
    test::TempDir dir;
    std::tm t{};
    t.tm_year = 2025 - 1900;
    // Months count from 0, so 4 is May.
    t.tm_mon = 4;
    t.tm_mday = 6;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    // A negative value lets mktime work out daylight saving, so the local hour stays 7 in the
    // name.
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    const auto first = eng::screenshotPath(dir.path(), when);
    EXPECT_EQ(first.filename(), "screenshot-20250506-070809.png");
    // Asking for a path does not claim it; the name counts as taken once a file exists there, and
    // the next one gets "-2".
    test::writeText(first, "x");
    const auto second = eng::screenshotPath(dir.path(), when);
    EXPECT_EQ(second.filename(), "screenshot-20250506-070809-2.png");
}

} // namespace
