// Looking at rendered frames in tests: pixels, regions, colour counts and PNG files.
#pragma once

#include "platform/render/screenshot.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

namespace test {

// Channels are ints, so differences can go negative before abs(). The distance runs from 0 to 765:
// (10, 20, 30) and (12, 15, 30) are 2 + 5 + 0 = 7 apart.
struct Rgb {
    int r = 0, g = 0, b = 0;
    int distance(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

// Half-open: {2, 3, 5, 4} is 3 wide and 1 high. A reversed rectangle counts as empty.
struct Rect {
    int x0, y0, x1, y1; // x1, y1 exclusive
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

inline Rgb rgb(const eng::Picture& p, int x, int y) {
    const std::uint8_t* px = p.at(x, y);
    return {px[0], px[1], px[2]};
}

inline bool loadPng(const std::filesystem::path& file, eng::Picture& out) {
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the copy below is always w * h * 4
    // bytes. On failure `out` is left as it was.
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!data)
        return false;
    out.size = {w, h};
    out.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

// A rectangle wholly outside comes back reversed, not zero-sized: x from 50 to 60 in a picture 40
// wide gives x0 = 50, x1 = 40. Check empty() before using its width or height.
inline Rect clip(Rect r, const eng::Picture& p) {
    return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, p.size.x), std::min(r.y1, p.size.y)};
}

// Share of the pixels in `r` for which `match` holds.
inline double fraction(const eng::Picture& p, Rect r, const std::function<bool(const Rgb&)>& match) {
    r = clip(r, p);
    if (r.empty())
        return 0.0;
    std::size_t hits = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            hits += match(rgb(p, x, y)) ? 1 : 0;
    return static_cast<double>(hits) / (static_cast<double>(r.width()) * r.height());
}

// Share of the pixels inside `outer` but outside `inner` for which `match` holds.
inline double fractionBetween(const eng::Picture& p, Rect outer, const Rect& inner,
                              const std::function<bool(const Rgb&)>& match) {
    // Only `outer` needs clipping, since `inner` is compared with and never read from.
    outer = clip(outer, p);
    std::size_t hits = 0, total = 0;
    for (int y = outer.y0; y < outer.y1; ++y)
        for (int x = outer.x0; x < outer.x1; ++x) {
            if (x >= inner.x0 && x < inner.x1 && y >= inner.y0 && y < inner.y1)
                continue;
            ++total;
            hits += match(rgb(p, x, y)) ? 1 : 0;
        }
    return total ? static_cast<double>(hits) / static_cast<double>(total) : 0.0;
}

inline Rgb average(const eng::Picture& p, Rect r) {
    r = clip(r, p);
    long long sr = 0, sg = 0, sb = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const Rgb c = rgb(p, x, y);
            sr += c.r;
            sg += c.g;
            sb += c.b;
        }
    // At least 1, so an empty region gives black instead of a division by zero.
    const long long n = std::max(1LL, static_cast<long long>(r.width()) * r.height());
    return {static_cast<int>(sr / n), static_cast<int>(sg / n), static_cast<int>(sb / n)};
}

// Alpha is left out, so pixels that differ only in alpha count as one colour.
inline std::size_t distinctColours(const eng::Picture& p) {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        seen.insert(static_cast<std::uint32_t>(p.rgba[i]) << 16 |
                    static_cast<std::uint32_t>(p.rgba[i + 1]) << 8 | p.rgba[i + 2]);
    return seen.size();
}

// The smallest rectangle holding every pixel that matches; empty when none does.
inline Rect boundsOf(const eng::Picture& p, const std::function<bool(const Rgb&)>& match) {
    // Starts reversed, so the first match sets all four sides and no match leaves it empty. One
    // match at (4, 7) gives {4, 7, 5, 8}.
    Rect r{p.size.x, p.size.y, 0, 0};
    for (int y = 0; y < p.size.y; ++y)
        for (int x = 0; x < p.size.x; ++x)
            if (match(rgb(p, x, y))) {
                r.x0 = std::min(r.x0, x);
                r.y0 = std::min(r.y0, y);
                r.x1 = std::max(r.x1, x + 1);
                r.y1 = std::max(r.y1, y + 1);
            }
    return r;
}

} // namespace test
