// Plain 2D types of the UI toolkit: rectangles in window pixels (y grows downwards), colours, anchors.
// Tested through tests/platform/ui/layout_test.cpp (the anchors on every window shape; clipping cuts hits to
// the overlap) and tests/platform/ui/pointer_test.cpp.
#pragma once

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdint>

namespace eng::ui {

// A move of the keyboard's or a gamepad's focus.
enum class Direction : std::uint8_t { Up, Down, Left, Right };

// Red, green, blue, alpha, each 0..1, not premultiplied.
using Color = glm::vec4;

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + w, y + h}; }
    glm::vec2 size() const { return {w, h}; }
    glm::vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool empty() const { return w <= 0.0f || h <= 0.0f; }
    // Half-open, so two touching buttons never both take a point on their shared edge.
    bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }

    static Rect fromMinMax(glm::vec2 lo, glm::vec2 hi) {
        return {lo.x, lo.y, std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)};
    }
    Rect intersect(const Rect& o) const {
        return fromMinMax(glm::max(min(), o.min()), glm::min(max(), o.max()));
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The nine points of a parent's rectangle a widget can hang from.
enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Where the anchor lies in its rectangle: (0,0) top left, (1,1) bottom right.
inline glm::vec2 anchorFactor(Anchor a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

enum class TextAlign { Left, Center, Right };

inline float alignFactor(TextAlign a) {
    return a == TextAlign::Left ? 0.0f : a == TextAlign::Center ? 0.5f : 1.0f;
}

} // namespace eng::ui
