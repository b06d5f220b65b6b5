// A filled rectangle with rounded corners, plain or textured, in the widget's colour.
// Tested by tests/platform/ui/draw_list_test.cpp (its corner radius held to what the rectangle allows, its
// texture and colour in the draw list) and tests/platform/ui/layout_test.cpp.
#pragma once

#include "platform/ui/widget.h"

namespace eng::ui {

class Sprite : public Widget {
public:
    float cornerRadius = 0.0f; // virtual units
    TextureId texture = 0;

protected:
    void draw(DrawContext& context) const override;
    // Multiplies the colour at drawing time (a button's hover and pressed looks).
    virtual Color look() const { return Color{1.0f}; }
};

} // namespace eng::ui
