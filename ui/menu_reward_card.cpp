#include "ui/menu_reward_card.h"

#include "ads/ads_handler.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/ui/activation.h"
#include "platform/ui/button.h"
#include "platform/ui/tween.h"
#include "ui/game_bar_manager.h"
#include "ui/number_text.h"

#include <limits>

namespace game {

std::int32_t& Menu_RewardCard::levelField(structPlayerData& record) const {
    switch (en_CardType) {
    case enum_CardType::CARD_START_SPEED:
        return record.i_AccelerationLevel;
    case enum_CardType::CARD_START_JUMP:
        return record.i_JumpLevel;
    case enum_CardType::CARD_BOOST:
        break;
    }
    // Reached by CARD_BOOST and by a value outside the enum, so the returned reference is valid
    // for those too.
    return record.i_BoostLevel;
}

int Menu_RewardCard::level() const {
    return levelField(ProFile::str_PlayerData);
}

std::int64_t Menu_RewardCard::price() const {
    // Widened before the addition and the product, so neither overflows int: level 4 at a cost of
    // 95 gives 5 * 95 = 475.
    return (static_cast<std::int64_t>(level()) + 1) * static_cast<std::int64_t>(i_CoinsCost);
}

bool Menu_RewardCard::atMaxLevel() const {
    return level() >= i_MaxLevel;
}

void Menu_RewardCard::onCreate() {
    if (auto* button = gameObject().getComponent<eng::ui::Button>()) {
        // The callback holds a handle instead of a bare this, so a click that outlives the card
        // finds null and does nothing.
        eng::Handle<Menu_RewardCard> self(this);
        button->onClick.add([self] {
            if (Menu_RewardCard* card = self.get(); card && card->isActiveAndEnabled())
                card->OnClick();
        });
    }
}

void Menu_RewardCard::onEnable() {
    // A card coming on screen shows its offer afresh: only a change while it is shown holds it.
    m_shown.reset();
    m_noVideoUntil.reset();
    ResetCard();
    if (b_ResetTwiner)
        playTween(f_TweenDelay);
}

void Menu_RewardCard::onUpdate() {
    if (m_noVideoUntil && scene().time().realTime() >= *m_noVideoUntil)
        endNoVideo();
}

void Menu_RewardCard::playTween(float delay) {
    if (auto* tween = gameObject().getComponent<eng::ui::TweenScale>()) {
        tween->delay = delay;
        tween->resetToBeginning();
        tween->setEnabled(true);
    }
}

void Menu_RewardCard::ResetCard() {
    const std::int64_t cost = price();
    Offer offer{Offer::Kind::Buy, level(), cost};
    if (atMaxLevel())
        offer.kind = Offer::Kind::Max;
    else if (ProFile::str_PlayerData.iCoins < cost)
        offer.kind = m_noVideoUntil ? Offer::Kind::NoVideo : Offer::Kind::Video;
    if (offer.kind == Offer::Kind::Buy || offer.kind == Offer::Kind::Max)
        m_noVideoUntil.reset();
    const bool maxed = offer.kind == Offer::Kind::Max;
    if (eng::ui::Label* l = l_Level.get())
        l->setText(numberText(maxed ? offer.level : static_cast<std::int64_t>(offer.level) + 1));
    for (eng::ui::Label* l : {l_CoinsCost.get(), l_VideoCost.get()})
        if (l)
            l->setText(numberText(cost));
    b_Reward = offer.kind == Offer::Kind::Video || offer.kind == Offer::Kind::NoVideo;
    eng::ui::activate(m_MaxLevel.get(), maxed);
    eng::ui::activate(m_CoinsCost.get(), offer.kind == Offer::Kind::Buy);
    eng::ui::activate(m_Reward.get(), b_Reward);
    eng::ui::activate(m_VideoOffer.get(), offer.kind == Offer::Kind::Video);
    eng::ui::activate(m_NoVideo.get(), offer.kind == Offer::Kind::NoVideo);
    showOffer(offer);
}

void Menu_RewardCard::showOffer(const Offer& offer) {
    // The press that changed the offer may be followed at once by another aimed at the old one (a
    // double click, a held key's repeat): that one must not buy again or start a video.
    if (m_shown && *m_shown != offer)
        if (auto* button = gameObject().getComponent<eng::ui::Button>())
            button->holdClicks(eng::ui::Button::kChangeHold);
    m_shown = offer;
}

void Menu_RewardCard::OnClick() {
    playTween(0.0f);
    if (atMaxLevel())
        return;
    // The coins may have been spent elsewhere since the card was last reset: the click decides on
    // what is saved now. A price beyond the coin range is never paid.
    structPlayerData& record = ProFile::str_PlayerData;
    // Taken before the level goes up, as price() follows the level: from level 0 to 1 it moves
    // from 95 to 190.
    const std::int64_t cost = price();
    if (cost > std::numeric_limits<std::int32_t>::max() || record.iCoins < cost) {
        StartRewarded();
        return;
    }
    levelField(record) += 1;
    record.iCoins = static_cast<std::int32_t>(record.iCoins - cost);
    saveProgress();
    if (Menu_CardsPanel* panel = m_CardsPanel.get())
        panel->UpdateCards();
    else
        ResetCard();
    if (GameParameter::instace)
        GameParameter::instace->iUpdateHut = 1;
    // The menu's own coin tile shows the saved coins too.
    if (GameBarManager::instance)
        GameBarManager::instance->UpdateTopScores();
}

void Menu_RewardCard::StartRewarded() {
    eng::Engine* e = engine();
    AdsHandler* ads = AdsHandler::instace;
    if (e && ads && ads->IsRewardedVideoReady()) {
        m_video.start(e, *this);
        return;
    }
    // Nothing to play: the card says so until a video is ready, or for a moment.
    eng::log::info("StartRewarded(): no video ready");
    if (e)
        m_video.listen(*e, *this);
    showNoVideo();
}

void Menu_RewardCard::showNoVideo() {
    m_noVideoUntil = scene().time().realTime() + kNoVideoSeconds;
    ResetCard();
}

void Menu_RewardCard::endNoVideo() {
    m_noVideoUntil.reset();
    ResetCard();
}

void Menu_RewardCard::onAdsReady(const std::string& placement) {
    RewardedVideoRequest::logReady(placement);
    if (m_noVideoUntil && AdsHandler::instace && placement == AdsHandler::instace->GetRewardVideoId())
        endNoVideo();
}

void Menu_RewardCard::onAdsFinish(const std::string& placement, eng::ShowResult result) {
    if (!m_video.claimFinish(placement))
        return;
    if (result == eng::ShowResult::Finished) {
        RaiseLevel();
    } else if (result == eng::ShowResult::Failed) {
        showNoVideo(); // reported ready, but it would not play: as good as none
    }
}

void Menu_RewardCard::RaiseLevel() {
    // The level is checked again because it may have reached the maximum while the video ran.
    if (atMaxLevel())
        return;
    levelField(ProFile::str_PlayerData) += 1;
    if (GameParameter::instace)
        GameParameter::instace->iVideoRewardsCounter = 0;
    saveProgress();
    if (Menu_CardsPanel* panel = m_CardsPanel.get())
        panel->UpdateCards();
    else
        ResetCard();
}

void Menu_CardsPanel::UpdateCards() {
    for (const eng::Handle<Menu_RewardCard>& entry : m_RewardCards)
        if (Menu_RewardCard* card = entry.get())
            card->ResetCard();
}

} // namespace game
