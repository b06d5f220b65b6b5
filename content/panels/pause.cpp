// The pause: resume, the options and the way back to the main menu, opened by the HUD's menu button.
// Tested through tests/content/screens_test.cpp (Escape pauses and resumes; its main menu button covers the
// screen and reloads the menu scene), tests/content/options_screens_test.cpp (its options close back to it)
// and tests/content/focus_test.cpp (the focus starts on Resume).
#include "content/panels/panels.h"
#include "content/ui_kit.h"

namespace content::panels {

using eng::GameObject;
using game::enumMemoryPanel;
using game::enumOpenPanel;
using namespace game::palette;
using namespace kit;

GameObject& buildPause(PanelContext& s, GameObject& options) {
    GameObject& pause =
        modalPanel(s.root, {.name = "Pause", .depth = kModalDepth, .cardSize = {540.0f, 480.0f}});
    label(pause, {.name = "Title",
                  .key = "paused",
                  .at = {0.0f, -170.0f},
                  .size = {480.0f, 80.0f},
                  .fontSize = 64.0f,
                  .color = kNavy});
    GameObject* hudButton = s.bar.m_HudMenuBotton.get();

    auto& resume = button(pause, {.name = "Resume",
                                  .key = "resume",
                                  .at = {0.0f, -60.0f},
                                  .size = {380.0f, 96.0f},
                                  .color = kGo,
                                  .fontSize = 42.0f,
                                  .mainControl = true});
    s.back.m_ResumeButton = &resume;
    opener(resume.gameObject(),
           {.open = hudButton, .close = &pause, .kind = enumOpenPanel::PANEL_SELECT_AN_PAUSE});
    auto& settings = button(pause, {.name = "OptionsButton",
                                    .key = "options",
                                    .at = {0.0f, 55.0f},
                                    .size = {380.0f, 86.0f},
                                    .fontSize = 36.0f});
    opener(settings.gameObject(), {.open = &options,
                                   .close = &pause,
                                   .kind = enumOpenPanel::PANEL_SELECT_OPTIONS,
                                   .remember = enumMemoryPanel::PANEL_MEMORY_LEVEL_01});
    auto& leave = button(pause, {.name = "MainMenu",
                                 .key = "main_menu",
                                 .at = {0.0f, 160.0f},
                                 .size = {380.0f, 86.0f},
                                 .color = kMuted,
                                 .fontSize = 36.0f});
    // Leaving the run for the menu also takes the run's own HUD line away.
    opener(leave.gameObject(), {.close = &pause, .kind = enumOpenPanel::PANEL_SET_MAIN_MENU}).ClosePanel_2 =
        s.bar.m_HudDataHide;

    // The HUD's menu button opens the pause and hides itself until the game resumes.
    if (hudButton)
        opener(*hudButton, {.open = &pause, .close = hudButton, .kind = enumOpenPanel::PANEL_SELECT_PAUSE});
    s.back.m_Entries.push_back({&pause, &resume});
    pause.setActive(false);
    return pause;
}

} // namespace content::panels
