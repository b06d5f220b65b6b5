// The one component that knows every top-level panel of the screen: main menu, run HUD, the three
// results panels, first-run help, boost gauge, reward pop-ups and the screen fader. It survives scene
// loads, so the run, the obstacles and the buttons call its operations instead of touching panels.
// It also refreshes the coin, record and level labels and decides when an interstitial is shown on
// the way back from a run.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"

#include <cstdint>
#include <vector>

namespace game {

// What the panel opened last through an open-panel button is; selects that button's extra action.
enum class enumOpenPanel : std::int32_t {
    PANEL_SELECT_DEFAULT = 0,
    PANEL_SELECT_OPTIONS = 1,  // closing it saves the profile and lifts the pause
    PANEL_SET_MAIN_MENU = 2,   // leave the level and fade to the menu scene
    PANEL_SELECT_PAUSE = 3,    // stops game time
    PANEL_SELECT_AN_PAUSE = 4, // lifts the pause
    PANEL_SELECT_MARKET = 5,
    PANEL_START_HELPFUL = 6, // leave the first-run help for the main menu
};

// Which back-stack slot was written last.
enum class enumMemoryPanel : std::int32_t {
    PANEL_MEMORY_LEVEL_NONE = 0,
    PANEL_MEMORY_LEVEL_01 = 1,
    PANEL_MEMORY_LEVEL_02 = 2,
};

class GameBarManager : public eng::Component {
public:
    static inline bool b_GameBarManager = false;
    static inline GameBarManager* instance = nullptr;

    eng::Handle<eng::GameObject> m_MainMenuBoard;
    eng::Handle<eng::GameObject> m_HudMenuBotton;
    eng::Handle<eng::GameObject> m_HudAcceleration;
    eng::Handle<eng::GameObject> m_HudDataRegular;
    eng::Handle<eng::GameObject> m_HudDataHide;
    eng::Handle<eng::GameObject> m_TapToPlay;
    eng::Handle<eng::GameObject> m_TapToPlayLight;
    eng::Handle<eng::GameObject> m_HudResultsWin;
    eng::Handle<eng::GameObject> m_HudResultsRecovery;
    eng::Handle<eng::GameObject> m_HudResultsRestart;
    eng::Handle<eng::GameObject> m_HudHelp;
    eng::Handle<eng::GameObject> m_ScreenFader;
    eng::Handle<eng::GameObject> m_Boost;
    eng::Handle<eng::GameObject> m_PopUpNumber;
    eng::Handle<eng::GameObject> m_NewRecords;
    // The coins that fly to the pill (a Menu_CoinFlight); optional.
    eng::Handle<eng::GameObject> m_CoinFlight;
    // The how-to line of the run HUD (inside m_HudDataHide); optional.
    eng::Handle<eng::GameObject> m_RunHint;
    // Every layer that belongs to one visit of a level (prompts, HUD, gauges, results, pause, the
    // side panels): all are hidden on each entry to a level scene before that visit shows its own,
    // so none that one path left on (a tap prompt left through the pause) covers the next visit.
    std::vector<eng::Handle<eng::GameObject>> m_VisitLayers;
    enumOpenPanel en_OpenPanel = enumOpenPanel::PANEL_SELECT_DEFAULT;
    enumMemoryPanel en_MemoryPanel = enumMemoryPanel::PANEL_MEMORY_LEVEL_NONE;
    // The back-stack: the panels a close button brings back, the second slot first.
    eng::Handle<eng::GameObject> RootPanel_FerstLevel;
    eng::Handle<eng::GameObject> RootPanel_SecondLevel;
    eng::Handle<eng::ui::Label> sCurentCoins;
    eng::Handle<eng::ui::Label> s_MenuRecords;
    eng::Handle<eng::ui::Label> s_MenuLevel;
    eng::Handle<eng::ui::Label> s_MenuCoins;
    // The run HUD's name of the level; optional.
    eng::Handle<eng::ui::Label> s_LevelName;
    bool b_UseRecovery = false;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    void UpdateGameBar();
    void UpdateTopScores();
    void SetMainMenu();
    void SetGameStartPanel();
    void SetResultsPanel();
    void ScreenFadeOut();
    void ScreenFadeIn();
    void SetNewRecords(int i_Num);
    void SetPopUpNumber(int i_Num);
    // Coins paid without a pop-up (a pickup) fly from the middle of the screen.
    void FlyCoins(int i_Num);
    void SetBoost();
    // The gauge during the jump, before the boost may start: shown (once) and dimmed; SetBoost
    // brightens it.
    void SetBoostWaiting();
    void HideNitro();
    void SetHelp();
    // Hides every layer of m_VisitLayers: the screen of a level scene just entered.
    void HideVisitLayers();
    // The run hint is for the run-up: the run shows it there and hides it once the car is in the air
    // (SetGameStartPanel shows it with the rest of m_HudDataHide). In flight it comes back, with
    // `boost`, to say to hold while the boost waits unused.
    void SetRunHint(bool show, bool boost = false);
    // A tip came on screen or went: while one shows, the run hint waits hidden (one line of words at
    // a time) and comes back when the last one goes, if the run still wants it.
    void SetTipShown(bool shown);

private:
    void ShowBoost(bool waiting);
    void applyRunHint();

    bool m_runHintWanted = true; // as built
    int m_tipsShown = 0;
};

// The remember value of a panel button: 0 or below forgets both slots, 1 and 2 remember `closed` in
// that slot, anything else leaves the back-stack alone.
void rememberPanel(GameBarManager& bar, int iMemoryPanel, eng::GameObject* closed);

} // namespace game
