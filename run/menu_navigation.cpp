/*
 * Carries out what the panel buttons do once their widget reports a click or a press. A click
 * switches panels first and then applies the effect that goes with the panel type. Opening leaves
 * two things on the shared GameBarManager for a later close: the panel to bring back and the type
 * that was opened. Runs are steered only by setting the state on the current LevelHandler or
 * calling its SetTap(), and a missing handler or bar skips just the steps that need it.
 */
#include "run/menu_navigation.h"

#include "audio/level_music.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/ui/activation.h"
#include "platform/ui/button.h"
#include "run/level_handler.h"

namespace game {

void pauseGame(eng::Engine* engine) {
    if (GameParameter::instace)
        GameParameter::instace->pause = true;
    if (engine)
        engine->time().setTimeScale(0.0f);
}

void resumeGame(eng::Engine* engine) {
    if (GameParameter::instace)
        GameParameter::instace->pause = false;
    if (engine)
        engine->time().setTimeScale(1.0f);
}

void Menu_ClickHandler::onCreate() {
    if (auto* button = gameObject().getComponent<eng::ui::Button>()) {
        // The callback holds a handle instead of `this`, so a click that arrives after the
        // component is destroyed finds null and does nothing.
        eng::Handle<Menu_ClickHandler> self(this);
        button->onClick.add([self] {
            if (Menu_ClickHandler* handler = self.get(); handler && handler->isActiveAndEnabled())
                handler->OnClick();
        });
    }
}

void Menu_OpenPanel::OnClick() {
    eng::ui::activate(ClosePanel_1.get(), false);
    eng::ui::activate(ClosePanel_2.get(), false);
    eng::ui::activate(OpenPanel.get(), true);

    GameBarManager* bar = GameBarManager::instance;
    if (bar) {
        // Menu_ClosePanel reads this type to decide whether closing also saves the profile and
        // resumes.
        bar->en_OpenPanel = en_OpenPanelType;
        rememberPanel(*bar, iMemoryPanel, ClosePanel_1.get());
    }

    switch (en_OpenPanelType) {
    case enumOpenPanel::PANEL_SET_MAIN_MENU:
        if (GameParameter* parameters = GameParameter::instace) {
            parameters->en_MainMenuState = enumMainMenuState::GAME_START;
            parameters->s_NextLevel = "GameMenu";
        }
        // The music belongs to the level scene; a scene without one has nothing to fade.
        if (LevelMusic::instance)
            LevelMusic::instance->PlayMusic(enumLevelMusikType::LEVEL_MUSIK_NULL,
                                            enumLevelMusikType::LEVEL_MUSIK_NULL);
        if (bar)
            bar->ScreenFadeIn();
        // Leaving from a paused run must lift the pause, or the flag and the zero time scale would
        // outlast this click.
        if (GameParameter::instace && GameParameter::instace->pause)
            resumeGame(engine());
        break;
    case enumOpenPanel::PANEL_SELECT_PAUSE:
        pauseGame(engine());
        break;
    case enumOpenPanel::PANEL_SELECT_AN_PAUSE:
        resumeGame(engine());
        break;
    case enumOpenPanel::PANEL_START_HELPFUL:
        if (bar)
            bar->SetMainMenu();
        resumeGame(engine());
        break;
    // These types only switch panels. Naming them instead of using a default lets a compiler that
    // warns about unhandled enum values point here when one is added.
    case enumOpenPanel::PANEL_SELECT_DEFAULT:
    case enumOpenPanel::PANEL_SELECT_OPTIONS:
    case enumOpenPanel::PANEL_SELECT_MARKET:
        break;
    }
}

void Menu_ClosePanel::OnClick() {
    eng::ui::activate(ClosePanel.get(), false);
    GameBarManager* bar = GameBarManager::instance;
    if (!bar)
        return;
    // A remembered panel that has been destroyed since reads as an empty slot.
    if (eng::GameObject* second = bar->RootPanel_SecondLevel.get()) {
        // The second slot goes first, so nested panels unwind one per click: with both slots
        // filled, this click restores the second-level panel and the next one the first-level
        // panel.
        eng::ui::activate(*second, true);
        bar->RootPanel_SecondLevel.reset();
    } else if (eng::GameObject* first = bar->RootPanel_FerstLevel.get()) {
        eng::ui::activate(*first, true);
        bar->RootPanel_FerstLevel.reset();
    }
    if (bar->en_OpenPanel == enumOpenPanel::PANEL_SELECT_OPTIONS) {
        ProFile::SaveProFile();
        resumeGame(engine());
    }
}

void Menu_Play::OnClick() {
    // A run starts once per scene: a second press would run the start steps again and add the
    // upgrade bonuses twice.
    if (LevelHandler::instace &&
        LevelHandler::instace->en_LevelHandlerState != enumLevelHandlerState::LEVEL_IDLE)
        return;
    GameBarManager* bar = GameBarManager::instance;
    if (bar)
        rememberPanel(*bar, iMemoryPanel, ClosePanel_1.get());
    eng::ui::activate(ClosePanel_1.get(), false);
    eng::ui::activate(OpenPanel_1.get(), true);
    eng::ui::activate(OpenPanel_2.get(), true);
    // Leaving LEVEL_IDLE is also what makes the check at the top turn away a second press.
    if (LevelHandler::instace)
        LevelHandler::instace->en_LevelHandlerState = enumLevelHandlerState::LEVEL_START;
    if (bar)
        bar->SetGameStartPanel();
    if (GameParameter::instace)
        GameParameter::instace->ResetLevelStatistic();
}

void Menu_ApplicationQuit::OnClick() {
    if (eng::Engine* e = engine())
        e->quit();
}

void Menu_OpenUrl::OnClick() {
    if (eng::Engine* e = engine())
        e->openUrl(sUrlAdress);
}

void Menu_Acceleration::onCreate() {
    if (auto* button = gameObject().getComponent<eng::ui::Button>()) {
        eng::Handle<Menu_Acceleration> self(this);
        // Unlike Menu_ClickHandler, this does not ask whether the component is enabled: the
        // release sent as the area is hidden still has to reach OnPress() and clear m_PressedFor.
        button->onPress.add([self](bool down) {
            if (Menu_Acceleration* area = self.get())
                area->OnPress(down);
        });
    }
}

void Menu_Acceleration::OnPress(bool down) {
    LevelHandler* level = LevelHandler::instace;
    // A press during run A stores A. If A is still current at the release, the tap toggles back;
    // if B has taken over, the handle no longer matches and B is left alone.
    if (down)
        m_PressedFor = level;
    else if (m_PressedFor.get() != level)
        level = nullptr; // pressed in another level's run, or not at all
    // Forgetting the press makes a second release without a new press match no run.
    if (!down)
        m_PressedFor.reset();
    if (level)
        level->SetTap();
}

} // namespace game
