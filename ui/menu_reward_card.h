// The upgrade cards of the menu: each card sells the next level of boost time, start speed or jump
// force for saved coins, or, when the saved coins are short, grants it for a rewarded video watched
// to the end. Menu_CardsPanel refreshes every card after a level changes hands. A card whose offer
// changes ignores presses for a moment, so a quick second click never buys or starts what the first
// did not aim at.
#pragma once

#include "ads/ads_handler.h"
#include "platform/ads/ad_service.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct structPlayerData;
class Menu_CardsPanel;

class Menu_RewardCard : public eng::Component, public eng::AdListener {
public:
    enum class enum_CardType : std::int32_t {
        CARD_BOOST = 0,
        CARD_START_SPEED = 1,
        CARD_START_JUMP = 2,
    };

    enum_CardType en_CardType = enum_CardType::CARD_BOOST;
    int i_CoinsCost = 95; // the price of level L is L times this
    int i_MaxLevel = 100; // no level is sold beyond it
    eng::Handle<eng::ui::Label> l_Level;
    eng::Handle<eng::ui::Label> l_CoinsCost;
    eng::Handle<eng::GameObject> m_CoinsCost; // the price tag
    eng::Handle<eng::GameObject> m_Reward;    // the video badge
    // On the badge, optional: the offer (the dimmed price beside "Watch video"), its price, and the
    // "No video available" line shown instead of the offer when a video was asked for but none was
    // ready.
    eng::Handle<eng::GameObject> m_VideoOffer;
    eng::Handle<eng::ui::Label> l_VideoCost;
    eng::Handle<eng::GameObject> m_NoVideo;
    // Shown instead of the price tag and the badge once the card has reached i_MaxLevel; optional.
    eng::Handle<eng::GameObject> m_MaxLevel;
    bool b_Reward = false;
    bool b_ResetTwiner = true;
    eng::Handle<Menu_CardsPanel> m_CardsPanel;
    float f_TweenDelay = 0.1f;

    // How long "No video available" stays, unless a video becomes ready first (real seconds).
    static constexpr double kNoVideoSeconds = 2.0;

    void onCreate() override;
    void onEnable() override;
    void onUpdate() override;

    void ResetCard();
    void OnClick();

    void onAdsReady(const std::string& placement) override;
    void onAdsFinish(const std::string& placement, eng::ShowResult result) override;

    // The level the card sells, of the current player record.
    int level() const;
    // The price of the next level, worked out wide: it may not fit the coin range.
    std::int64_t price() const;
    bool atMaxLevel() const;
    // A video this card started has not reported its end yet.
    bool waitingForVideo() const { return m_video.waiting(); }
    bool showsNoVideo() const { return m_noVideoUntil.has_value(); }

private:
    // What the card offers, as the player sees it: a change of any part holds the card's clicks.
    struct Offer {
        enum class Kind { Buy, Video, NoVideo, Max } kind;
        int level;
        std::int64_t price;
        friend bool operator==(const Offer&, const Offer&) = default;
    };

    std::int32_t& levelField(structPlayerData& record) const;
    void showOffer(const Offer& offer);
    void showNoVideo();
    void endNoVideo();
    void playTween(float delay);
    void StartRewarded();
    void RaiseLevel();

    RewardedVideoRequest m_video;
    std::optional<Offer> m_shown;         // since the card was last enabled
    std::optional<double> m_noVideoUntil; // on the real clock
};

class Menu_CardsPanel : public eng::Component {
public:
    std::vector<eng::Handle<Menu_RewardCard>> m_RewardCards;

    void UpdateCards();
};

} // namespace game
