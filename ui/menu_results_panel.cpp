/*
 * Fills a results panel from the live run and the player's record, then animates it frame by
 * frame. ResetResultPanel must run each time the panel is shown, with i_BestBefore already set: it
 * restarts the counting numbers, hides the held-back button and sets the time for its return.
 * onUpdate then advances the numbers, plays the ticks and reveals the button once.
 */
#include "ui/menu_results_panel.h"

#include "ads/ads_handler.h"
#include "audio/sound_manager.h"
#include "core/coins.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/scene/scene.h"
#include "platform/ui/activation.h"
#include "platform/ui/tween.h"

#include <algorithm>

namespace game {

void Menu_HudResultsPanel::countTo(const eng::Handle<eng::ui::Label>& label, std::int64_t value) {
    m_Count.add(label, value);
    // Finishing straight after each add leaves nothing to count, so onUpdate has no number to
    // animate under reduced motion.
    if (GameParameter::instace && GameParameter::instace->b_ReduceMotion)
        m_Count.finish();
}

const char* runPraiseKey(int score, int bestBefore, bool levelBest) {
    // The tests run from the highest praise down, and equalling the best is not a new best.
    // Against a best of 1000, a score of 900 is close (9000 >= 9000) and 899 is not.
    if (score > bestBefore)
        return "praise_new_best";
    if (levelBest)
        return "praise_level";
    // Within a tenth of the best, in integers: 10 * score >= 9 * best.
    if (bestBefore > 0 && 10LL * score >= 9LL * bestBefore)
        return "praise_close";
    return "praise_run";
}

std::int64_t runsWon(const structPlayerData& record, bool thisRunWon) {
    // Widened to 64 bits before the arithmetic. A count of 5 gives 4, or 5 when this run was won;
    // a count of 0 is held at 0.
    return std::max<std::int64_t>(0, std::int64_t{record.i_TotalLevelCount} - 1 + (thisRunWon ? 1 : 0));
}

void showLevelName(const eng::Handle<eng::ui::Label>& label) {
    eng::ui::Label* name = label.get();
    if (!name)
        return;
    const GameParameter* state = GameParameter::instace;
    if (state && !state->s_LevelTitle.empty()) {
        // Setting the key is skipped when the label already has it.
        if (name->key() != state->s_LevelTitle)
            name->setKey(state->s_LevelTitle);
    } else {
        name->setText(""); // an empty key would keep the last name's text
    }
}

void Menu_HudResultsPanel::ResetResultPanel() {
    b_Hiden = true;
    if (eng::GameObject* caption = m_HidenButtonLabel.get()) {
        if (auto* label = caption->getComponent<eng::ui::Label>())
            label->color = {0.5f, 0.5f, 0.5f, 0.0f};
        if (auto* tween = caption->getComponent<eng::ui::TweenColor>()) {
            tween->resetToBeginning();
            tween->setEnabled(false);
        }
    }
    eng::ui::activate(m_TopClose.get(), true);
    eng::ui::activate(m_HidenButton.get(), false);
    const double now = scene().time().time();
    f_HidenTime = static_cast<float>(now + 0.1);

    const GameParameter* state = GameParameter::instace;
    const std::int64_t runCoins = state ? state->iCurentCoins : 0;
    const int scores = state ? state->iScores : 0;
    const structPlayerData& record = ProFile::str_PlayerData;
    // Emptied first, or the counts of the last showing would run on beside the new ones.
    m_Count.clear();
    countTo(sCurentCoins, runCoins);
    countTo(sX3_CurentCoins, kVideoRunCoinsTimes * runCoins);
    for (std::size_t i = 0; i < kCoinSourceCount; ++i)
        countTo(sCoinsBy[i], state ? state->i_RunCoinsBy[i] : 0);
    countTo(sCurentScores, scores);
    countTo(sTopRecords, record.iTopScores);
    countTo(sTotalLevel, runsWon(record, state && !state->bTaskFail));
    showLevelName(sLevelName);
    if (eng::ui::Label* praise = sPraise.get())
        praise->setKey(runPraiseKey(scores, i_BestBefore, state && state->b_NewLevelBest));

    if (b_UseRewardButton) {
        if (AdsHandler::instace && AdsHandler::instace->IsRewardedVideoReady()) {
            eng::ui::activate(m_RewardButton.get(), true);
        } else {
            eng::ui::activate(m_RewardButton.get(), false);
            // Without a video to offer the button is held back 0.2 seconds instead of 0.1.
            f_HidenTime = static_cast<float>(now + 0.2);
        }
    }
}

void Menu_HudResultsPanel::onUpdate() {
    // Real time: the numbers count on in a paused game.
    f_SinceTick += scene().time().unscaledDeltaTime();
    // advance must stay first in the condition: it moves the numbers, and a test before it that
    // failed would stop them for that frame.
    if (m_Count.advance(scene().time().unscaledDeltaTime()) && f_SinceTick >= kTickGap &&
        SoundManager::instance) {
        SoundManager::instance->PlaySfxSound(enumSoundType::SOUND_MENU_TOGLE);
        f_SinceTick = 0.0f;
    }
    eng::GameObject* button = m_HidenButton.get();
    if (!b_Hiden || !button || !(f_HidenTime < scene().time().time()))
        return;
    // Cleared so that the reveal happens once; ResetResultPanel arms it again.
    b_Hiden = false;
    eng::ui::activate(*button, true);
    if (eng::GameObject* caption = m_HidenButtonLabel.get())
        if (auto* tween = caption->getComponent<eng::ui::TweenColor>())
            tween->setEnabled(true);
}

void Menu_HudResultsPanel::UpdateAllCoins() {
    countTo(sCurentCoins, GameParameter::instace ? GameParameter::instace->iCurentCoins : 0);
}

} // namespace game
