// A widget: a rectangle of the UI hung from a scene object, placed in the virtual resolution of its
// root relative to its parent widget. The base class draws nothing and groups its children (a panel).
//
// Placement, in the parent widget's virtual units (y grows downwards): the widget's pivot sits at the
// parent's anchor point plus `offset`; `size` is its extent (along a stretched axis, the parent's
// extent plus `size`, starting at the parent's edge plus `offset`); `scale` then grows it about its
// pivot, together with its children. Objects without a widget pass their parent's rectangle on.
// A widget shows while its object is active in the hierarchy and the component is enabled; siblings
// draw by `depth`, ties in child order, each widget before its children. One widget per object: a
// second one on the same object is not placed or drawn.
// Tested by tests/platform/ui/layout_test.cpp (anchors, pivots, stretch and scale, alpha down the tree,
// clipping) and tests/platform/ui/draw_list_test.cpp (back to front; invisible things draw nothing).
#pragma once

#include "platform/scene/component.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text_measure.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng::ui {

class Toolkit;
class Widget;

enum class Stretch { None, Horizontal, Vertical, Both };

struct PointerEvent {
    int pointer = 0;
    glm::vec2 position{0.0f}; // window pixels
};

// What a widget draws into; its calls apply the widget's placement, alpha and clip.
class DrawContext {
public:
    DrawContext(DrawList& list, const TextMeasure& measure, std::vector<TextSpan>& spans)
        : m_list(list), m_measure(measure), m_spans(spans) {}

    // A rounded rectangle in window pixels; `radius` in the widget's virtual units.
    void rect(const Widget& w, const Rect& r, Color color, float radius, TextureId texture = 0);
    // Text inside `box` (window pixels): one line per '\n' (and per wrap, when `wrap`), the block
    // centred vertically. `fontSize` in the widget's virtual units.
    void text(const Widget& w, const Rect& box, std::string_view text, float fontSize, TextAlign align,
              bool wrap, Color color, TextEffect effect = TextEffect::None,
              Color effectColor = Color{0, 0, 0, 1});
    const TextMeasure& measure() const { return m_measure; }

private:
    DrawList& m_list;
    const TextMeasure& m_measure;
    std::vector<TextSpan>& m_spans;
};

class Widget : public Component {
public:
    Anchor anchor = Anchor::Center;
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 offset{0.0f};
    glm::vec2 size{100.0f, 100.0f};
    glm::vec2 scale{1.0f};
    Stretch stretch = Stretch::None;
    Color color{1.0f};
    int depth = 0;
    // Children are cut to this widget's rectangle (drawing and pointer hits).
    bool clipChildren = false;
    // Takes pointer hits without reacting, so nothing beneath gets them (a modal backdrop).
    bool blocksPointer = false;

    // Keys and gamepads (Toolkit::navigate). The focus moves between the controls that a pointer
    // could reach at their centre, so a panel's backdrop keeps it off what lies beneath.
    // The control the focus starts on when its layer comes up (Play, Next, Resume).
    bool mainControl = false;
    // Takes Enter, Space and A whenever a pointer could reach it, and while it can no control has the
    // focus: the run's press-and-hold area.
    bool takesActionKey = false;
    // Back clicks it while it is shown, before the game hears of Back: an open list's backdrop.
    bool closesOnBack = false;

    // Placement of the last layout, in window pixels.
    const Rect& rect() const { return m_rect; }
    const Rect& clipRect() const { return m_clip; }
    // Window pixels per virtual unit for this widget's content (root scale times every `scale`).
    glm::vec2 pixelScale() const { return m_pixelScale; }
    // color.a times the alpha of every parent widget.
    float drawAlpha() const { return m_alpha; }
    // `tint` times this widget's colour, with the alpha carried down the tree.
    Color shade(Color tint = Color{1.0f}) const;
    // `c` as it is, with the alpha carried down the tree (a part with a colour of its own).
    Color fade(Color c) const;

    // The engine's toolkit; null in a scene run without an engine.
    Toolkit* toolkit() const;

    // Whether pointer hits stop at this widget.
    virtual bool takesPointer() const { return blocksPointer; }
    // Whether the keyboard's and gamepads' focus can rest on it (buttons, toggles, sliders, lists).
    virtual bool focusable() const { return false; }

protected:
    friend class Toolkit;
    friend class DrawContext;

    virtual void draw(DrawContext&) const {}
    virtual void pointerDown(const PointerEvent&) {}
    virtual void pointerDrag(const PointerEvent&) {}
    // `over`: the pointer is released above this widget, and it is still the top-most one there.
    virtual void pointerUp(const PointerEvent&, bool /*over*/) {}
    virtual void pointerCancel(int /*pointer*/) {}
    virtual void hoverChanged(bool /*hovered*/) {}
    // Enter, Space or A went down (true) or up (false) on this widget: a button presses and clicks.
    virtual void keyPress(bool /*down*/) {}
    // An arrow while this widget has the focus; true when it used it (a slider's value), so the
    // focus stays.
    virtual bool keyMove(Direction) { return false; }

private:
    Rect m_rect;
    Rect m_clip;
    glm::vec2 m_pixelScale{1.0f};
    float m_alpha = 1.0f;
    float m_parentAlpha = 1.0f; // what the parents' alpha leaves of it: 0 under a faded-out layer
    std::uint64_t m_layoutStamp = 0;
};

// How a root maps the reference resolution onto the window.
enum class ScaleMode {
    FitHeight, // the reference height fills the window; wider windows show more at the sides
    FitWidth,
    FitInside, // the whole reference rectangle stays visible
};

// The top of a widget tree: covers the whole window, so its children anchor to the screen's edges,
// corners and centre. Several roots draw by their depth, ties in the order they were enabled.
class UiRoot : public Widget {
public:
    glm::vec2 referenceSize{1280.0f, 720.0f};
    ScaleMode scaleMode = ScaleMode::FitHeight;
    // Virtual units of width that always fit across the window: a window narrower than that shows
    // the whole UI smaller, instead of its sides running into each other or off the screen. 0: none.
    float minimumWidth = 0.0f;

    // Window pixels per virtual unit at a window of `window` pixels.
    float scaleFor(glm::vec2 window) const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    Toolkit* m_registeredWith = nullptr;
};

} // namespace eng::ui
