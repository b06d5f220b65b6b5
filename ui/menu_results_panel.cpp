#include "ui/menu_results_panel.h"

#include "ads/ads_handler.h"
#include "audio/sound_manager.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/scene/scene.h"
#include "platform/ui/activation.h"
#include "platform/ui/tween.h"

namespace game {

void Menu_HudResultsPanel::countTo(const eng::Handle<eng::ui::Label>& label, std::int64_t value) {
    m_Count.add(label, value);
    if (GameParameter::instace && GameParameter::instace->b_ReduceMotion)
        m_Count.finish();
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

    const std::int64_t runCoins = GameParameter::instace ? GameParameter::instace->iCurentCoins : 0;
    const std::int64_t scores = GameParameter::instace ? GameParameter::instace->iScores : 0;
    const structPlayerData& record = ProFile::str_PlayerData;
    m_Count.clear();
    countTo(sCurentCoins, runCoins);
    countTo(sX3_CurentCoins, 3 * runCoins);
    countTo(sCurentScores, scores);
    countTo(sTopRecords, record.iTopScores);
    countTo(sTotalLevel, record.i_TotalLevelCount);

    if (b_UseRewardButton) {
        if (AdsHandler::instace && AdsHandler::instace->IsRewardedVideoReady()) {
            eng::ui::activate(m_RewardButton.get(), true);
        } else {
            eng::ui::activate(m_RewardButton.get(), false);
            f_HidenTime = static_cast<float>(now + 0.2);
        }
    }
}

void Menu_HudResultsPanel::onUpdate() {
    // Real time: the numbers count on in a paused game.
    f_SinceTick += scene().time().unscaledDeltaTime();
    if (m_Count.advance(scene().time().unscaledDeltaTime()) && f_SinceTick >= kTickGap &&
        SoundManager::instance) {
        SoundManager::instance->PlaySfxSound(enumSoundType::SOUND_MENU_TOGLE);
        f_SinceTick = 0.0f;
    }
    eng::GameObject* button = m_HidenButton.get();
    if (!b_Hiden || !button || !(f_HidenTime < scene().time().time()))
        return;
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
