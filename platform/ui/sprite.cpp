/*
 * Draws one rounded rectangle, tinted through look(), which subclasses can override.
 */
#include "platform/ui/sprite.h"

namespace eng::ui {

void Sprite::draw(DrawContext& context) const {
    context.rect(*this, rect(), shade(look()), cornerRadius, texture);
}

} // namespace eng::ui
