/*
 * Draws one table of flat shapes in two ways: sampled into pixels, and written as SVG text. The
 * table's order is the painting order, and its first entry clips all the later ones in both
 * outputs. The pixel path runs a point test for each sample and averages the hits, while the text
 * path formats each shape and puts the later ones in a clipped group. A new kind of shape
 * therefore needs a case in both the point test and the text writer, or the two pictures drift
 * apart.
 */
#include "app/icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>

namespace app {
namespace {

struct Point {
    float x, y;
};

struct Colour {
    std::uint8_t r, g, b;
};

enum class Kind { Rect, Circle, Polygon };

// A rect is x, y, width, height and corner radius; a circle its centre and radius; a polygon up to
// four corners. Every shape after the first is clipped to the first (the tile).
struct Shape {
    Kind kind;
    Colour colour;
    // Circles leave c and d at 0 and polygons leave all five at 0, which is why their table rows
    // carry zeros ahead of the values they use.
    float a = 0, b = 0, c = 0, d = 0, radius = 0;
    std::array<Point, 4> corners{};
    std::size_t count = 0; // corners used
};

// Later rows cover earlier ones, so the flame's core has to follow the flame and the window the
// cabin. The ground runs from x 0 to 256, past the tile's sides at 8 and 248, and relies on the
// clip to trim it.
constexpr Shape kShapes[] = {
    {Kind::Rect, {0x4a, 0xa8, 0xe8}, 8, 8, 240, 240, 48},                                         // sky tile
    {Kind::Circle, {0xff, 0xd8, 0x4a}, 196, 62, 0, 0, 26},                                        // sun
    {Kind::Rect, {0x5c, 0xb8, 0x5c}, 0, 188, 256, 68, 0},                                         // ground
    {Kind::Polygon, {0x55, 0x5d, 0x66}, 0, 0, 0, 0, 0, {{{40, 188}, {150, 188}, {150, 146}}}, 3}, // ramp
    {Kind::Polygon, {0xff, 0x8c, 0x1a}, 0, 0, 0, 0, 0, {{{98, 98}, {42, 111}, {98, 124}}}, 3},    // flame
    {Kind::Polygon, {0xff, 0xe0, 0x5a}, 0, 0, 0, 0, 0, {{{98, 104}, {68, 111}, {98, 118}}}, 3},   // its core
    {Kind::Rect, {0xc8, 0xcc, 0xd2}, 94, 98, 30, 26, 4},                                          // booster
    {Kind::Rect, {0xb8, 0x24, 0x1e}, 142, 74, 40, 30, 8},                                         // cabin
    {Kind::Rect, {0xbf, 0xe6, 0xff}, 148, 80, 28, 18, 4},                                         // window
    {Kind::Rect, {0xe5, 0x39, 0x2f}, 116, 100, 96, 30, 10},                                       // body
    {Kind::Circle, {0x22, 0x24, 0x28}, 138, 132, 0, 0, 13}, // rear wheel
    {Kind::Circle, {0x22, 0x24, 0x28}, 190, 132, 0, 0, 13}, // front wheel
};

bool covers(const Shape& s, Point p) {
    switch (s.kind) {
    case Kind::Rect: {
        // The radius is held to half the shorter side, so the shrunk rect below cannot turn inside
        // out.
        const float r = std::min({s.radius, s.c / 2, s.d / 2});
        // Distance outside the rect shrunk by the radius, then compared with the radius.
        const float dx = std::max({s.a + r - p.x, 0.0f, p.x - (s.a + s.c - r)});
        const float dy = std::max({s.b + r - p.y, 0.0f, p.y - (s.b + s.d - r)});
        if (p.x < s.a || p.x > s.a + s.c || p.y < s.b || p.y > s.b + s.d)
            return false;
        // The tile's corner point (8, 8) gives dx = dy = 48, and 4608 is more than 2304, so it is
        // cut off. Halfway along a side one distance is 0 and the edge itself still counts.
        return dx * dx + dy * dy <= r * r;
    }
    case Kind::Circle: {
        const float dx = p.x - s.a, dy = p.y - s.b;
        return dx * dx + dy * dy <= s.radius * s.radius;
    }
    case Kind::Polygon: {
        const std::span<const Point> c(s.corners.data(), s.count);
        bool in = false;
        // Flips `in` for each edge crossed by a ray going right from the point; an odd number of
        // crossings means inside. An edge counts only when its ends lie on different sides of p.y,
        // which skips level edges and so keeps the divisor from being 0.
        for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++)
            if ((c[i].y > p.y) != (c[j].y > p.y) &&
                p.x < (c[j].x - c[i].x) * (p.y - c[i].y) / (c[j].y - c[i].y) + c[i].x)
                in = !in;
        return in;
    }
    }
    return false;
}

std::string number(float v) {
    char text[32];
    // %g drops trailing zeros, so 8.0 is written as 8.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

std::string hex(Colour c) {
    // Exactly enough for the seven characters of #rrggbb and the closing NUL.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) on long chains of string additions.
std::string svgShape(const Shape& s) {
    std::string out;
    const auto attribute = [&out](const char* name, float value) {
        out += ' ';
        out += name;
        out += "=\"";
        out += number(value);
        out += '"';
    };
    switch (s.kind) {
    case Kind::Rect:
        out = "<rect";
        attribute("x", s.a);
        attribute("y", s.b);
        attribute("width", s.c);
        attribute("height", s.d);
        attribute("rx", s.radius);
        break;
    case Kind::Circle:
        out = "<circle";
        attribute("cx", s.a);
        attribute("cy", s.b);
        attribute("r", s.radius);
        break;
    case Kind::Polygon:
        out = "<polygon points=\"";
        for (std::size_t i = 0; i < s.count; ++i) {
            if (i > 0)
                out += ' ';
            out += number(s.corners[i].x);
            out += ',';
            out += number(s.corners[i].y);
        }
        out += '"';
        break;
    }
    out += " fill=\"";
    out += hex(s.colour);
    out += "\"/>\n";
    return out;
}

} // namespace

std::vector<std::uint8_t> drawIcon(int size) {
    constexpr int kSamples = 4; // per axis
    size = std::max(size, 1);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
    // At size 16 there are 64 samples along a side, each 4 units wide; at size 256 a sample is a
    // quarter of a unit.
    const float unitsPerSample = static_cast<float>(kIconUnits) / static_cast<float>(size * kSamples);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Each sample takes the colour of the topmost shape covering it; the pixel averages them.
            float sum[3] = {0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The added half puts the point in the middle of its sample cell: at size 16
                    // the first one lies at (2, 2).
                    const Point p{(static_cast<float>(x * kSamples + sx) + 0.5f) * unitsPerSample,
                                  (static_cast<float>(y * kSamples + sy) + 0.5f) * unitsPerSample};
                    if (!covers(kShapes[0], p))
                        continue;
                    const Shape* top = &kShapes[0];
                    for (const Shape& s : std::span(kShapes).subspan(1))
                        if (covers(s, p))
                            top = &s;
                    sum[0] += top->colour.r;
                    sum[1] += top->colour.g;
                    sum[2] += top->colour.b;
                    ++covered;
                }
            }
            // An untouched pixel keeps the zeros it was created with, fully transparent, and the
            // division below never sees a count of 0.
            if (covered == 0)
                continue;
            std::uint8_t* out = rgba.data() + (static_cast<std::size_t>(y) * size + x) * 4;
            // Dividing by the covered samples and not by all 16 keeps an edge pixel's colour at
            // full strength; only its alpha fades, as straight alpha needs.
            for (int i = 0; i < 3; ++i)
                out[i] = static_cast<std::uint8_t>(std::lround(sum[i] / static_cast<float>(covered)));
            // With 8 of the 16 samples covered this is 127.5, rounded to 128.
            out[3] = static_cast<std::uint8_t>(std::lround(255.0f * covered / (kSamples * kSamples)));
        }
    }
    return rgba;
}

std::string iconSvg() {
    static_assert(kIconUnits == 256, "the SVG's size below");
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 256 256\">\n";
    const std::string tile = svgShape(kShapes[0]);
    svg += "<defs><clipPath id=\"tile\">";
    // Leaves off the newline that svgShape ends with, so the closing tags stay on the same line.
    svg.append(tile, 0, tile.size() - 1);
    svg += "</clipPath></defs>\n";
    svg += tile;
    svg += "<g clip-path=\"url(#tile)\">\n";
    for (const Shape& s : std::span(kShapes).subspan(1))
        svg += svgShape(s);
    svg += "</g>\n</svg>\n";
    return svg;
}

} // namespace app
