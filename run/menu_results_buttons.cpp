/*
 * Ends a results panel either by putting the failed run back into play or by settling the run and
 * loading the next scene. Both buttons settle through leadOnFromResults(), which works on the
 * global state and the player record and then asks the quest list for the scene. The rewarded
 * button gets there only after its video reports an end, and adds any bonus beforehand because
 * settling empties the run's coins. The kick banner stands apart and only reads the level
 * handler's result.
 */
#include "run/menu_results_buttons.h"

#include "ads/ads_handler.h"
#include "core/coins.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/activation.h"
#include "platform/ui/label.h"
#include "platform/ui/tween.h"
#include "run/level_handler.h"
#include "run/level_progress.h"
#include "run/quest_handler.h"
#include "ui/game_bar_manager.h"

#include <limits>
#include <string>

namespace game {

void continueFailedRun() {
    if (LevelHandler::instace)
        LevelHandler::instace->en_LevelHandlerState = enumLevelHandlerState::LEVEL_WAIT_RECOVERY;
    if (GameBarManager* bar = GameBarManager::instance) {
        bar->b_UseRecovery = true;
        bar->SetGameStartPanel();
    }
}

void leadOnFromResults(eng::Engine* engine, eng::GameObject* closePanel, bool exitToMainMenu, int wrapTo,
                       int bankTimes) {
    GameParameter* state = GameParameter::instace;
    QuestHandler* quests = QuestHandler::instance;
    // With no global state the outcome is unknown, so it counts as a failure: nothing is advanced,
    // banked or saved.
    if (!state || state->bTaskFail) {
        clearFailedRun();
    } else {
        // Without a quest list in the scene there is nothing to wrap against.
        const int questCount =
            quests ? static_cast<int>(quests->m_QuestList.size()) : std::numeric_limits<int>::max();
        // Advancing and banking both precede the save, so one save holds the new level and the
        // coins. The quest lookup further down reads the index set here.
        advanceLevelAfterWin(questCount, wrapTo);
        bankRunCoins(bankTimes);
        saveProgress();
    }
    eng::ui::activate(closePanel, false);
    if (state)
        state->en_MainMenuState =
            exitToMainMenu ? enumMainMenuState::GAME_START_MENU : enumMainMenuState::GAME_PLAY_MENU;
    // A won run is already saved and the panel closed by now; only the scene change is dropped.
    if (!quests) {
        eng::log::error("No quest list in this scene: no level to load");
        return;
    }
    const std::string level = quests->levelOf(ProFile::str_PlayerData.i_CurentLevel);
    if (level.empty())
        return;
    if (state)
        state->s_NextLevel = level;
    if (engine)
        engine->scenes().loadScene(level);
}

void Menu_NextLevel::OnClick() {
    if (b_Recovery) {
        eng::ui::activate(ClosePanel_1.get(), false);
        continueFailedRun();
        return;
    }
    // With 10 quests, a win at index 9 wraps to index 1, the second quest, whereas the rewarded
    // button wraps to index 0. With b_CoinsReward a run of 30 coins banks 60.
    leadOnFromResults(engine(), ClosePanel_1.get(), b_ExitToMainMenu, 1, b_CoinsReward ? 2 : 1);
}

void Menu_KickPower::ResetKickPower() {
    // Alpha 0 hides the label but leaves the banner active for the tweens that SetKickPower()
    // restarts.
    if (eng::GameObject* banner = m_Results.get())
        if (auto* label = banner->getComponent<eng::ui::Label>())
            label->color = {1.0f, 1.0f, 1.0f, 0.0f};
    SetKickPower(LevelHandler::instace ? LevelHandler::instace->en_KickResult : enumKickResult::KICK_NONE);
}

void Menu_KickPower::SetKickPower(enumKickResult en_Kick) {
    // The enum value serves as the index into m_KickResult; a value without an entry there
    // switches the listed banners off.
    const int shown = static_cast<int>(en_Kick);
    for (std::size_t i = 0; i < m_KickResult.size(); ++i)
        if (eng::GameObject* banner = m_KickResult[i].get())
            banner->setActive(static_cast<int>(i) == shown);
    eng::GameObject* banner = m_Results.get();
    if (!banner)
        return;
    if (auto* colour = banner->getComponent<eng::ui::TweenColor>()) {
        // Rewound before it is enabled, so each result plays the tween from its start.
        colour->resetToBeginning();
        colour->setEnabled(true);
    }
    if (auto* scale = banner->getComponent<eng::ui::TweenScale>()) {
        scale->resetToBeginning();
        scale->setEnabled(true);
    }
}

void Menu_KickPower::HideKickPower() {
    gameObject().setActive(false);
}

void Menu_Rewarded::StartRewarded() {
    m_video.start(engine(), *this);
}

void Menu_Rewarded::onAdsReady(const std::string& placement) {
    RewardedVideoRequest::logReady(placement);
}

void Menu_Rewarded::onAdsFinish(const std::string& placement, eng::ShowResult result) {
    // A finish that m_video does not claim neither pays a reward nor leads on.
    if (!m_video.claimFinish(placement))
        return;
    switch (result) {
    case eng::ShowResult::Skipped:
    case eng::ShowResult::Failed:
        // An unwatched video costs the player only the bonus: the run is settled as usual.
        SetNextGameStep();
        break;
    case eng::ShowResult::Finished: {
        GameParameter* state = GameParameter::instace;
        // The bonus must be added before SetNextGameStep(), which empties iCurentCoins. Were the
        // factor 3, a won run of 50 coins would get 100 here and 50 on leading on; a failed run
        // would keep just the 100. The 1LL widens the product before the saturating add limits the
        // sum.
        if (b_CoinsReward && state) {
            structPlayerData& record = ProFile::str_PlayerData;
            // Leading on banks the run's coins once more, which makes the total the button shows.
            record.iCoins =
                addCoinsSaturating(record.iCoins, (kVideoRunCoinsTimes - 1LL) * state->iCurentCoins);
            // A failed run is cleared without a save below; keep the bonus the player watched for.
            if (state->bTaskFail)
                saveProgress();
            SetNextGameStep();
        }
        if (b_RecoveryReward) {
            eng::ui::activate(ClosePanel_1.get(), false);
            eng::ui::activate(HidePanel_1.get(), false);
            continueFailedRun();
        }
        if (GameParameter::instace)
            GameParameter::instace->iVideoRewardsCounter = 0;
        break;
    }
    }
}

void Menu_Rewarded::SetNextGameStep() {
    // Banks once, because a watched video's extra share has already been added.
    leadOnFromResults(engine(), ClosePanel_1.get(), b_ExitToMainMenu, 0, 1);
}

} // namespace game
