/*
 * Show clears the previous choice, so choice() stays None until Answer stores one and hides the
 * question.
 */
#include "ui/menu_save_failed.h"

#include "platform/scene/game_object.h"
#include "platform/ui/activation.h"

namespace game {

void Menu_SaveFailed::onCreate() {
    instance = this;
}

void Menu_SaveFailed::onDestroy() {
    // A later instance may already hold the pointer and must keep it.
    if (instance == this)
        instance = nullptr;
}

void Menu_SaveFailed::Show(const std::string& reason) {
    m_choice = Choice::None;
    if (eng::ui::Label* label = sReason.get())
        label->setText(reason);
    eng::ui::activate(&gameObject(), true);
}

void Menu_SaveFailed::Answer(Choice choice) {
    m_choice = choice;
    eng::ui::activate(&gameObject(), false);
}

} // namespace game
