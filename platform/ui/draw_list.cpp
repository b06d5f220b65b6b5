/*
 * Reuses the command slots of earlier frames and grows the list only past them.
 */
#include "platform/ui/draw_list.h"

namespace eng::ui {

DrawCommand& DrawList::add(DrawCommand::Kind kind) {
    if (m_used == m_commands.size())
        m_commands.emplace_back();
    DrawCommand& c = m_commands[m_used++];
    // The slot may hold an old command, so a new field needs its reset here.
    c.kind = kind;
    c.rect = {};
    c.clip = {};
    c.color = Color{1.0f};
    c.cornerRadius = 0.0f;
    c.texture = 0;
    c.fontSize = 0.0f;
    c.align = TextAlign::Left;
    c.effect = TextEffect::None;
    c.effectColor = Color{0.0f, 0.0f, 0.0f, 1.0f};
    c.text.clear(); // keeps capacity
    c.source = {};
    return c;
}

} // namespace eng::ui
