#include "ui/game_bar_manager.h"

#include "ads/ads_handler.h"
#include "core/game_parameter.h"
#include "core/persistent_singleton.h"
#include "persistence/profile.h"
#include "platform/scene/scene.h"
#include "platform/ui/activation.h"
#include "platform/ui/widget.h"
#include "ui/menu_coin_flight.h"
#include "ui/menu_gauges.h"
#include "ui/menu_numbers.h"
#include "ui/menu_results_panel.h"
#include "ui/number_text.h"

#include <algorithm>

namespace game {

namespace {

void setLabel(const eng::Handle<eng::ui::Label>& label, std::int64_t value) {
    if (eng::ui::Label* l = label.get())
        l->setText(numberText(value));
}

// Null both when the object is gone and when it lacks the component, so callers need a single
// check.
template <typename T> T* componentOn(const eng::Handle<eng::GameObject>& object) {
    eng::GameObject* o = object.get();
    return o ? o->getComponent<T>() : nullptr;
}

} // namespace

// Forgetting the slots leaves en_MemoryPanel as it was; only storing a panel changes it.
void rememberPanel(GameBarManager& bar, int iMemoryPanel, eng::GameObject* closed) {
    if (iMemoryPanel <= 0) {
        bar.RootPanel_FerstLevel.reset();
        bar.RootPanel_SecondLevel.reset();
    } else if (iMemoryPanel == 1) {
        bar.RootPanel_FerstLevel = closed;
        bar.en_MemoryPanel = enumMemoryPanel::PANEL_MEMORY_LEVEL_01;
    } else if (iMemoryPanel == 2) {
        bar.RootPanel_SecondLevel = closed;
        bar.en_MemoryPanel = enumMemoryPanel::PANEL_MEMORY_LEVEL_02;
    }
}

void GameBarManager::onCreate() {
    // A reloaded scene brings its own copy; the first one keeps serving every scene.
    if (!startPersistentSingleton(*this, b_GameBarManager))
        return;
    // Reached only by the surviving copy, so a duplicate never replaces the instance others use.
    instance = this;
}

void GameBarManager::onDestroy() {
    // A duplicate is destroyed too, and must not clear the pointer to the survivor.
    if (instance == this)
        instance = nullptr;
}

void GameBarManager::onStart() {
    en_OpenPanel = enumOpenPanel::PANEL_SELECT_DEFAULT;
    en_MemoryPanel = enumMemoryPanel::PANEL_MEMORY_LEVEL_NONE;
    UpdateTopScores();
    UpdateGameBar();
    // The banner comes with the first menu, never over the splash's title.
    if (AdsHandler::instace)
        AdsHandler::instace->ShowBanner();
}

void GameBarManager::onUpdate() {
    GameParameter* parameters = GameParameter::instace;
    // However many pickups set the flag in one frame, the label is written once; clearing it stops
    // a rewrite every frame.
    if (parameters && parameters->iUpdateHut == 1) {
        UpdateGameBar();
        parameters->iUpdateHut = 0;
    }
}

void GameBarManager::UpdateGameBar() {
    const GameParameter* state = GameParameter::instace;
    const std::int64_t runCoins = state ? state->iCurentCoins : 0;
    setLabel(sCurentCoins, std::int64_t{ProFile::str_PlayerData.iCoins} + runCoins);
    // A purchase changes the saved coins: the main menu's tile follows the pill.
    setLabel(s_MenuCoins, ProFile::str_PlayerData.iCoins);
    showLevelName(s_LevelName);
}

void GameBarManager::UpdateTopScores() {
    const structPlayerData& record = ProFile::str_PlayerData;
    setLabel(s_MenuRecords, record.iTopScores);
    setLabel(s_MenuLevel, runsWon(record, false));
    setLabel(s_MenuCoins, record.iCoins);
}

void GameBarManager::HideVisitLayers() {
    eng::ui::activate(m_HudAcceleration.get(), false);
    // A run left in flight (pause, main menu) must not leave its gauge over the menu.
    HideNitro();
    for (const eng::Handle<eng::GameObject>& layer : m_VisitLayers)
        eng::ui::activate(layer.get(), false);
}

void GameBarManager::SetMainMenu() {
    HideVisitLayers();
    UpdateTopScores();
    b_UseRecovery = false;
    if (GameParameter* parameters = GameParameter::instace) {
        switch (parameters->en_MainMenuState) {
        case enumMainMenuState::GAME_PLAY_MENU:
            eng::ui::activate(m_TapToPlayLight.get(), true);
            SetGameStartPanel();
            parameters->iVideoRewardsCounter += 1;
            if (parameters->iVideoRewardsCounter > 5) {
                parameters->iVideoRewardsCounter = 0;
                if (AdsHandler::instace)
                    AdsHandler::instace->ShowInterstitial();
            }
            break;
        case enumMainMenuState::GAME_START:
            // "Just started" becomes "show the main menu". Showing it now too matters when the call
            // comes from leaving the first-run help: otherwise a new player would be left with no
            // panel at all.
            parameters->en_MainMenuState = enumMainMenuState::GAME_START_MENU;
            [[fallthrough]];
        case enumMainMenuState::GAME_START_MENU:
            eng::ui::activate(m_TapToPlay.get(), true);
            eng::ui::activate(m_MainMenuBoard.get(), true);
            eng::ui::activate(m_HudDataRegular.get(), true);
            break;
        }
    }
    ScreenFadeOut();
}

void GameBarManager::SetGameStartPanel() {
    eng::ui::activate(m_MainMenuBoard.get(), false);
    eng::ui::activate(m_HudMenuBotton.get(), true);
    eng::ui::activate(m_HudDataRegular.get(), true);
    eng::ui::activate(m_HudDataHide.get(), true);
    SetRunHint(true); // the run-up's words, whatever the last flight left there
    UpdateGameBar();
}

void GameBarManager::SetResultsPanel() {
    GameParameter* parameters = GameParameter::instace;
    structPlayerData& record = ProFile::str_PlayerData;
    const int bestBefore = record.iTopScores;
    if (parameters && parameters->iScores > record.iTopScores)
        record.iTopScores = parameters->iScores;
    eng::ui::activate(m_HudMenuBotton.get(), false);
    eng::ui::activate(m_HudDataHide.get(), false);
    eng::ui::activate(m_HudDataRegular.get(), false);

    const bool failed = parameters && parameters->bTaskFail;
    eng::GameObject* panel = !failed          ? m_HudResultsWin.get()
                             : !b_UseRecovery ? m_HudResultsRecovery.get()
                                              : m_HudResultsRestart.get();
    if (!panel)
        return;
    eng::ui::activate(*panel, true);
    if (auto* results = panel->getComponent<Menu_HudResultsPanel>()) {
        results->i_BestBefore = bestBefore;
        results->ResetResultPanel();
    }
}

void GameBarManager::ScreenFadeOut() {
    if (auto* fader = componentOn<Menu_ScreenFader>(m_ScreenFader))
        fader->SetFadeOut();
}

void GameBarManager::ScreenFadeIn() {
    if (auto* fader = componentOn<Menu_ScreenFader>(m_ScreenFader))
        fader->SetFadeIn();
}

void GameBarManager::SetNewRecords(int i_Num) {
    // The number goes in before the object is activated, so the pop-up does not appear with the
    // previous value.
    if (auto* popup = componentOn<Menu_PopupNumber>(m_NewRecords))
        popup->SetPopupNumber(i_Num);
    if (eng::GameObject* o = m_NewRecords.get())
        o->setActive(true);
}

void GameBarManager::SetPopUpNumber(int i_Num) {
    eng::GameObject* slot = nullptr;
    if (auto* popups = componentOn<Menu_RewardNumber>(m_PopUpNumber))
        slot = popups->SeRewardNum(i_Num);
    if (eng::GameObject* o = m_PopUpNumber.get())
        o->setActive(true);
    if (auto* flight = componentOn<Menu_CoinFlight>(m_CoinFlight))
        flight->Launch(i_Num, slot ? slot->getComponent<eng::ui::Widget>() : nullptr);
}

void GameBarManager::FlyCoins(int i_Num) {
    if (auto* flight = componentOn<Menu_CoinFlight>(m_CoinFlight))
        flight->Launch(i_Num);
}

namespace {

// A gauge that cannot be used yet is drawn faint.
constexpr float kWaitingGaugeAlpha = 0.4f;

void dimGauge(eng::GameObject& boost, bool dimmed) {
    if (auto* widget = boost.getComponent<eng::ui::Widget>())
        widget->color.a = dimmed ? kWaitingGaugeAlpha : 1.0f;
}

} // namespace

// Shown since the jump, the gauge only changes how bright it is; otherwise it sweeps in now.
void GameBarManager::ShowBoost(bool waiting) {
    eng::GameObject* boost = m_Boost.get();
    // The time bar option off: the run goes on without its gauge.
    if (!boost || (GameParameter::instace && !GameParameter::instace->b_UseTimeLimit))
        return;
    if (!boost->activeInHierarchy()) {
        eng::ui::activate(*boost, true);
        if (auto* gauge = boost->getComponent<Menu_TimeBar>())
            gauge->TimeBarReset();
    }
    dimGauge(*boost, waiting);
}

void GameBarManager::SetBoost() {
    ShowBoost(false);
}

void GameBarManager::SetBoostWaiting() {
    ShowBoost(true);
}

void GameBarManager::HideNitro() {
    eng::ui::activate(m_Boost.get(), false);
}

void GameBarManager::SetHelp() {
    HideVisitLayers(); // called instead of SetMainMenu on entering a level
    eng::ui::activate(m_HudHelp.get(), true);
}

void GameBarManager::SetRunHint(bool show, bool boost) {
    m_runHintWanted = show;
    eng::GameObject* hint = m_RunHint.get();
    const char* key = boost ? "hold_now" : "hold_to_boost";
    if (auto* label = hint ? hint->getComponent<eng::ui::Label>() : nullptr;
        show && label && label->key() != key)
        label->setKey(key);
    applyRunHint();
}

void GameBarManager::SetTipShown(bool shown) {
    // A count, not a flag: a tip taking the place of one still fading comes before the old one goes.
    m_tipsShown = shown ? m_tipsShown + 1 : std::max(0, m_tipsShown - 1);
    applyRunHint();
}

void GameBarManager::applyRunHint() {
    eng::GameObject* hint = m_RunHint.get();
    const bool show = m_runHintWanted && m_tipsShown == 0;
    if (hint && hint->activeSelf() != show)
        eng::ui::activate(*hint, show);
}

} // namespace game
