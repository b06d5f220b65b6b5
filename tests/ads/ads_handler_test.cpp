// AdsHandler against the simulated ad service, with the engine's clock under control.
#include "ads/ads_handler.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "support/globals.h"

#include <gtest/gtest.h>

namespace {

using eng::AdBehaviour;
using game::AdsHandler;

constexpr double kFrame = 0.05;

class AdsHandlerTest : public ::testing::Test {
protected:
    eng::Engine engine;
    eng::AdService& ads = engine.ads();

    AdsHandlerTest() { game::resetGlobalsForTest(); }
    ~AdsHandlerTest() override {
        eng::log::setVerbose(false);
        game::resetGlobalsForTest();
    }

    // The handler as the splash starts it, and the banner asked for as the first menu does.
    AdsHandler& start(AdBehaviour behaviour, double slowDelay = 12.0, std::string gameId = game::kAdsGameId) {
        AdsHandler& h = startWithoutBanner(behaviour, slowDelay, std::move(gameId));
        h.ShowBanner(); // the first banner check
        return h;
    }
    AdsHandler& startWithoutBanner(AdBehaviour behaviour, double slowDelay = 12.0,
                                   std::string gameId = game::kAdsGameId) {
        eng::AdServiceSettings s = game::adServiceSettings(behaviour, std::move(gameId));
        s.slowDelay = slowDelay;
        ads.configure(s);
        AdsHandler* h;
        {
            eng::Scene::BuildBatch batch(engine.scene());
            h = &engine.scene().createObject("AdsHandler").addComponent<AdsHandler>();
        }
        engine.runFrame(0.0); // before the first frame: initialise
        return *h;
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i)
            engine.runFrame(kFrame);
    }
    // Game seconds until the banner shows, or -1.
    double bannerAfter(double limit) {
        for (double t = 0.0; t < limit; t += kFrame) {
            if (ads.banner().visible)
                return t;
            engine.runFrame(kFrame);
        }
        return -1.0;
    }
};

TEST_F(AdsHandlerTest, StartsTheServiceOnceAndShowsTheBannerAtTheBottomCentreOnceReady) {
    eng::log::Capture log;
    start(AdBehaviour::Ready);
    EXPECT_TRUE(ads.isInitialized());
    EXPECT_EQ(log.count("initialised for game 3718405"), 1u);
    EXPECT_FALSE(ads.overlay().testMode);
    EXPECT_EQ(ads.banner().position, eng::BannerPosition::BottomCenter);
    // Ready after 1 s; polls at 0, 0.5, 1.0 s of game time.
    EXPECT_NEAR(bannerAfter(5.0), 1.0, kFrame + 1e-9);
    EXPECT_EQ(ads.banner().placement, "BottomBaner_01");
}

// The splash's title stands alone: a banner that is ready waits until the first menu asks for it.
TEST_F(AdsHandlerTest, StartingTheServiceShowsNoBannerUntilOneIsAskedFor) {
    AdsHandler& h = startWithoutBanner(AdBehaviour::Ready);
    EXPECT_TRUE(ads.isInitialized());
    run(5.0);
    ASSERT_TRUE(ads.isReady("BottomBaner_01"));
    EXPECT_FALSE(ads.banner().visible);
    h.ShowBanner();
    EXPECT_TRUE(ads.banner().visible) << "ready already: at once";
}

TEST_F(AdsHandlerTest, TheGameIdComesFromTheConfiguration) {
    eng::log::Capture log;
    start(AdBehaviour::Ready, 12.0, "7654321");
    EXPECT_EQ(log.count("initialised for game 7654321"), 1u);
}

TEST_F(AdsHandlerTest, WithoutAdvertsAtStartTheBannerKeepsPollingAndShowsAtTheFirstPollOnceReady) {
    start(AdBehaviour::Never);
    run(100.0);
    EXPECT_FALSE(ads.banner().visible);
    // The network comes back: ready 1 s later, at game time 101.0, a poll time.
    ads.configure(game::adServiceSettings(AdBehaviour::Ready));
    EXPECT_NEAR(bannerAfter(5.0), 1.0, kFrame + 1e-9);
}

TEST_F(AdsHandlerTest, BannerIsShownOnlyAtAPollEveryHalfSecond) {
    start(AdBehaviour::Slow, 7.3);
    // Ready at 7.3 s; the polls fall on multiples of 0.5 s, so it shows at 7.5 s.
    EXPECT_NEAR(bannerAfter(10.0), 7.5, kFrame + 1e-9);
}

TEST_F(AdsHandlerTest, BannerPollingStandsStillWhileTheGameIsPaused) {
    engine.time().setTimeScale(0.0f);
    start(AdBehaviour::Ready);
    run(10.0); // real time: the service is ready after 1 s, the game clock has not moved
    EXPECT_TRUE(ads.isReady("BottomBaner_01"));
    EXPECT_FALSE(ads.banner().visible);
    engine.time().setTimeScale(1.0f);
    EXPECT_NEAR(bannerAfter(5.0), 0.5, kFrame + 1e-9) << "the wait goes on from where it stood";
}

TEST_F(AdsHandlerTest, InterstitialShowsOnlyWhenReadyAndIsNotRemembered) {
    AdsHandler& h = start(AdBehaviour::Ready);
    h.ShowInterstitial();
    run(0.5);
    EXPECT_FALSE(ads.overlay().visible);
    run(1.0); // now ready; the earlier request must not come back
    EXPECT_TRUE(ads.isReady("video"));
    EXPECT_FALSE(ads.overlay().visible);
    h.ShowInterstitial();
    EXPECT_TRUE(ads.overlay().visible);
    EXPECT_EQ(ads.overlay().placement, "video");
    EXPECT_EQ(ads.overlay().kind, eng::AdKind::Interstitial);
}

// Its lines are debug lines: only a verbose log shows them.
TEST_F(AdsHandlerTest, RewardedReadinessIsLoggedAndReported) {
    AdsHandler& h = start(AdBehaviour::Ready);
    EXPECT_EQ(h.GetRewardVideoId(), "rewardedVideo");
    {
        eng::log::Capture log;
        EXPECT_FALSE(h.IsRewardedVideoReady());
        EXPECT_TRUE(log.lines().empty()) << "not without --verbose";
    }
    eng::log::setVerbose(true);
    {
        eng::log::Capture log;
        EXPECT_FALSE(h.IsRewardedVideoReady());
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.lines()[0], "IsRewardedVideoReady");
        EXPECT_EQ(log.lines()[1], "false");
    }
    run(1.0);
    eng::log::Capture log;
    EXPECT_TRUE(h.IsRewardedVideoReady());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1], "true");
}

TEST_F(AdsHandlerTest, HideBannerHidesIt) {
    AdsHandler& h = start(AdBehaviour::Ready);
    run(1.1);
    ASSERT_TRUE(ads.banner().visible);
    h.HideBanner();
    EXPECT_FALSE(ads.banner().visible);
}

TEST_F(AdsHandlerTest, ASecondAdsHandlerInALaterSceneRemovesItselfAndTheServiceStartsOnce) {
    eng::log::Capture log;
    AdsHandler& first = start(AdBehaviour::Ready);
    engine.scene().keepAcrossLoads(first.gameObject()); // already kept by the handler; harmless
    engine.scenes().registerScene(
        "Level", [](eng::Scene& s) { s.createObject("AdsHandler").addComponent<AdsHandler>(); });
    engine.scenes().loadScene("Level");
    run(0.2);
    EXPECT_EQ(AdsHandler::instace, &first);
    int handlers = 0;
    for (const auto& o : engine.scene().objects())
        handlers += o->getComponent<AdsHandler>() ? 1 : 0;
    EXPECT_EQ(handlers, 1);
    EXPECT_EQ(log.count("initialised"), 1u);
    EXPECT_EQ(log.count("already initialised"), 0u) << "the copy must not even try";
}

} // namespace
