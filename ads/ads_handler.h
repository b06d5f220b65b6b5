// The scene-persistent owner of the ad service: initialises it once, keeps a banner at the bottom
// centre (polling every 0.5 s of game time until it is ready), shows an interstitial on request, and
// tells the reward flows whether a rewarded video is ready and under which placement name.
#pragma once

#include "platform/ads/ad_service.h"
#include "platform/scene/component.h"

#include <string>

namespace game {

// The identifier the ad service issued for this game; the setting "ads-game-id" overrides it.
inline constexpr const char* kAdsGameId = "3718405";

class AdsHandler : public eng::Component {
public:
    static inline AdsHandler* instace = nullptr;
    static inline bool b_AdsHandlerCreated = false;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void ShowBanner();
    void ShowInterstitial();
    void HideBanner();
    // Logs "IsRewardedVideoReady" and the answer.
    bool IsRewardedVideoReady();
    std::string GetRewardVideoId() const { return RewardVideoId; }

private:
    void BannerWait();
    eng::AdService* service() const;

    bool testMode = false;
    std::string BannerId = "BottomBaner_01";
    std::string RewardVideoId = "rewardedVideo";
    std::string VideoId = "video";
    std::string gameId = kAdsGameId;
    bool m_bannerWaiting = false;
    double m_nextBannerCheck = 0.0; // game clock
};

// The provider's set-up for this game: its three placements and the house adverts (the game's own
// upgrades) that the simulated service shows, as string-table keys.
eng::AdServiceSettings adServiceSettings(eng::AdBehaviour behaviour, std::string gameId = kAdsGameId);

} // namespace game
