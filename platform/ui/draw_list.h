// What the UI looks like this frame, independent of any renderer: primitives in window pixels,
// back to front. The list keeps its commands (and their strings' storage) from frame to frame, so a
// steady UI rebuilds it without touching the heap.
//
// How a renderer draws it, command by command in order:
// - Rect: a filled rectangle `rect` with corners rounded by `cornerRadius` pixels (already no more
//   than half the shorter side), in `color`. With a `texture` other than 0 the texture is stretched
//   over the rectangle (UV 0,0 at the top left, 1,1 at the bottom right) and tinted by `color`.
// - Text: one line of UTF-8 `text` at `fontSize` pixels in `color`, placed in the line box `rect`:
//   horizontally by `align` (left edge, centred, right edge, using the font's width of the line),
//   vertically centred on the box. With `effect` Shadow, first the same text in `effectColor`
//   moved by effectOffset(fontSize) right and down; with Outline, that copy in the eight directions.
// - Everything is cut to `clip`. Colours are straight (not premultiplied) alpha.
#pragma once

#include "platform/scene/object.h"
#include "platform/ui/geometry.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng::ui {

// A renderer texture name; 0 means an untextured, plain colour rectangle.
using TextureId = std::uint32_t;

enum class TextEffect { None, Shadow, Outline };

// Distance in pixels of a shadow or outline copy from the text.
inline float effectOffset(float fontSize) {
    return fontSize < 16.0f ? 1.0f : fontSize / 16.0f;
}

struct DrawCommand {
    enum class Kind { Rect, Text };

    Kind kind = Kind::Rect;
    Rect rect;
    Rect clip;
    Color color{1.0f};
    // Rect
    float cornerRadius = 0.0f;
    TextureId texture = 0;
    // Text
    float fontSize = 0.0f;
    TextAlign align = TextAlign::Left;
    TextEffect effect = TextEffect::None;
    Color effectColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::string text;
    // The widget that made it, for tools and tests.
    ObjectId source;
};

class DrawList {
public:
    void clear() { m_used = 0; }
    // A command reset to defaults; its text keeps the storage of the last frame's command there.
    DrawCommand& add(DrawCommand::Kind kind);
    std::span<const DrawCommand> commands() const { return {m_commands.data(), m_used}; }
    std::size_t size() const { return m_used; }
    bool empty() const { return m_used == 0; }
    const DrawCommand& operator[](std::size_t i) const { return m_commands[i]; }

private:
    std::vector<DrawCommand> m_commands;
    std::size_t m_used = 0;
};

} // namespace eng::ui
