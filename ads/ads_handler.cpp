#include "ads/ads_handler.h"

#include "core/persistent_singleton.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/time/timers.h"

namespace game {

// The placement names must match the handler's BannerId, VideoId and RewardVideoId, which it uses
// to query and show them.
eng::AdServiceSettings adServiceSettings(eng::AdBehaviour behaviour, std::string gameId) {
    eng::AdServiceSettings s;
    s.behaviour = behaviour;
    s.gameId = std::move(gameId);
    s.placements = {{"video", eng::AdKind::Interstitial},
                    {"rewardedVideo", eng::AdKind::Rewarded},
                    {"BottomBaner_01", eng::AdKind::Banner}};
    // String-table keys: the overlay shows them in the player's language.
    s.adverts = {{"ad_boost_title", "ad_boost_text"},
                 {"ad_speed_title", "ad_speed_text"},
                 {"ad_jump_title", "ad_jump_text"}};
    return s;
}

eng::AdService* AdsHandler::service() const {
    eng::Engine* e = engine();
    return e ? &e->ads() : nullptr;
}

void AdsHandler::onCreate() {
    if (!startPersistentSingleton(*this, b_AdsHandlerCreated))
        return;
    instace = this;
    // The identifier is configuration, not a scene value: take the one the service was set up with.
    if (eng::AdService* ads = service(); ads && eng::validGameId(ads->settings().gameId))
        gameId = ads->settings().gameId;
}

void AdsHandler::onDestroy() {
    if (instace == this)
        instace = nullptr;
}

void AdsHandler::onStart() {
    // The banner waits for the first menu (ShowBanner); the splash shows the title alone.
    if (eng::AdService* ads = service())
        ads->initialize(gameId, testMode);
}

void AdsHandler::ShowBanner() {
    eng::AdService* ads = service();
    if (!ads)
        return;
    ads->setBannerPosition(eng::BannerPosition::BottomCenter);
    // A call during a running wait only sets the position, so two timer chains never poll side by
    // side. The first check runs at once.
    if (!m_bannerWaiting) {
        m_bannerWaiting = true;
        m_nextBannerCheck = scene().time().time();
        BannerWait();
    }
}

void AdsHandler::BannerWait() {
    eng::AdService* ads = service();
    if (!ads)
        return;
    if (ads->isReady(BannerId)) {
        ads->showBanner(BannerId);
        m_bannerWaiting = false;
        return;
    }
    // Every 0.5 s of game time, on a fixed beat (a late frame does not push the later checks back); the
    // wait stands still while the game is paused.
    m_nextBannerCheck += 0.5;
    // A wait begun at 10.0 is checked at 10.5 and 11.0, even if the 10.5 check runs at 10.53.
    scene().timers().at(m_nextBannerCheck, id().key(), [this] { BannerWait(); });
}

void AdsHandler::ShowInterstitial() {
    eng::AdService* ads = service();
    if (ads && ads->isReady(VideoId))
        ads->show(VideoId);
}

void AdsHandler::HideBanner() {
    if (eng::AdService* ads = service())
        ads->hideBanner();
}

bool AdsHandler::IsRewardedVideoReady() {
    eng::AdService* ads = service();
    eng::log::debug("IsRewardedVideoReady");
    eng::log::debug("{}", ads && ads->isReady(RewardVideoId));
    return ads && ads->isReady(RewardVideoId);
}

bool RewardedVideoRequest::start(eng::Engine* engine, eng::AdListener& owner) {
    AdsHandler* ads = AdsHandler::instace;
    eng::log::info("StartRewarded()");
    if (!engine || !ads)
        return false;
    listen(*engine, owner);
    m_waiting = true;
    engine->ads().show(ads->GetRewardVideoId());
    return true;
}

void RewardedVideoRequest::listen(eng::Engine& engine, eng::AdListener& owner) {
    if (!m_registered) {
        engine.ads().addListener(owner);
        m_registered = true;
    }
}

// A finish for another placement leaves the wait armed; a matching one clears it, so a second
// claim fails.
bool RewardedVideoRequest::claimFinish(const std::string& placement) {
    if (!m_waiting || !AdsHandler::instace || placement != AdsHandler::instace->GetRewardVideoId())
        return false;
    m_waiting = false;
    return true;
}

void RewardedVideoRequest::logReady(const std::string& placement) {
    eng::log::info("Ads ready: {}", placement);
    if (AdsHandler::instace && placement == AdsHandler::instace->GetRewardVideoId())
        eng::log::info("Rewarded video ready");
}

} // namespace game
