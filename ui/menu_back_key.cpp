/*
 * Turns a press of the back button into a click on an on-screen button that belongs to a visible
 * panel.
 */
#include "ui/menu_back_key.h"

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace game {

void Menu_BackKey::onUpdate() {
    eng::Engine* e = engine();
    if (e && e->input().getButtonDown(eng::Button::Back))
        GoBack();
}

bool Menu_BackKey::GoBack() {
    // List order is priority: the first usable entry wins, and one press clicks at most one
    // button.
    for (const Entry& entry : m_Entries) {
        eng::GameObject* panel = entry.panel.get();
        eng::ui::Button* button = entry.button.get();
        if (panel && button && panel->activeInHierarchy() && button->isEnabled) {
            button->onClick();
            return true;
        }
    }
    return false;
}

} // namespace game
