/*
 * Polls the input on each update and turns lost focus, Back and Pause into clicks on menu buttons,
 * so the buttons' own handlers do the work. The three checks run in order, and an earlier click
 * can change which buttons a later one finds showing.
 */
#include "ui/menu_back_key.h"

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace game {

namespace {

// Clicks `button` when it is shown and enabled.
bool press(const eng::Handle<eng::ui::Button>& handle) {
    eng::ui::Button* button = handle.get();
    if (!button || !button->gameObject().activeInHierarchy() || !button->isEnabled)
        return false;
    button->onClick();
    return true;
}

} // namespace

void Menu_BackKey::onUpdate() {
    eng::Engine* e = engine();
    if (!e)
        return;
    const eng::Input& input = e->input();
    if (input.focusLost())
        PauseRun();
    if (input.getButtonDown(eng::Button::Back))
        GoBack();
    if (input.getButtonDown(eng::Button::Pause))
        TogglePause();
}

bool Menu_BackKey::GoBack() {
    for (const Entry& entry : m_Entries) {
        eng::GameObject* panel = entry.panel.get();
        eng::ui::Button* button = entry.button.get();
        // An entry whose button is missing or disabled is passed over even if its panel shows, and
        // the search goes on down the list.
        if (panel && button && panel->activeInHierarchy() && button->isEnabled) {
            button->onClick();
            return true;
        }
    }
    return false;
}

bool Menu_BackKey::TogglePause() {
    // The short-circuit keeps this to one click: pause is tried only when resume could not be
    // clicked.
    return press(m_ResumeButton) || press(m_PauseButton);
}

bool Menu_BackKey::PauseRun() {
    // Calling an empty std::function throws, so an unset callback is ruled out first and counts as
    // no run.
    return m_RunInProgress && m_RunInProgress() && press(m_PauseButton);
}

} // namespace game
