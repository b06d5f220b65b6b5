// The scene-persistent owner of the ad service: initialises it once, keeps a banner at the bottom
// centre once asked for it (polling every 0.5 s of game time until it is ready), shows an
// interstitial on request, and tells the reward flows whether a rewarded video is ready and under
// which placement name.
#pragma once

#include "platform/ads/ad_service.h"
#include "platform/scene/component.h"

namespace eng {
class Engine;
}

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

// One button's or card's request of the rewarded video: its listener is registered once for the
// owner's life (it leaves the service with the owner), and only the end of the video this owner
// started counts; another owner's video, the continue flow's and an interstitial are someone else's.
class RewardedVideoRequest {
public:
    // Shows the rewarded placement, logging "StartRewarded()"; false without an engine or a handler.
    bool start(eng::Engine* engine, eng::AdListener& owner);
    // Registers the owner's listener (once for its life) without showing anything: to hear a video
    // become ready.
    void listen(eng::Engine& engine, eng::AdListener& owner);
    // True once, for the finish of the rewarded video this request started.
    bool claimFinish(const std::string& placement);
    bool waiting() const { return m_waiting; }
    // The owner's onAdsReady: logs what became ready.
    static void logReady(const std::string& placement);

private:
    bool m_registered = false;
    bool m_waiting = false;
};

// The provider's set-up for this game: its three placements and the house adverts (the game's own
// upgrades) that the simulated service shows, as string-table keys.
eng::AdServiceSettings adServiceSettings(eng::AdBehaviour behaviour, std::string gameId = kAdsGameId);

} // namespace game
