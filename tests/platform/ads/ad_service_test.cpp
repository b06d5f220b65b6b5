// The simulated ad service on its own clock: readiness, the advert overlay and its controls, the
// banner, failures and the listeners.
#include "platform/ads/ad_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using eng::AdBehaviour;
using eng::AdService;
using eng::ShowResult;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char* resultName(ShowResult r) {
    return r == ShowResult::Finished ? "finished" : r == ShowResult::Skipped ? "skipped" : "failed";
}

// Writes each report down as one string in order of arrival, so a test can compare a whole
// sequence at once. The error text is dropped, which leaves the tests independent of its wording.
struct Journal : eng::AdListener {
    std::vector<std::string> reports;
    void onAdsReady(const std::string& p) override { reports.push_back("ready " + p); }
    void onAdsError(const std::string&) override { reports.push_back("error"); }
    void onAdsStart(const std::string& p) override { reports.push_back("start " + p); }
    void onAdsFinish(const std::string& p, ShowResult r) override {
        reports.push_back("finish " + p + " " + resultName(r));
    }
};

// The two delays are far enough apart to tell Ready from Slow. The order of the placements
// matters, as their ready reports are expected in it, and two adverts are the fewest that can show
// turn-taking.
eng::AdServiceSettings settings(AdBehaviour behaviour) {
    eng::AdServiceSettings s;
    s.behaviour = behaviour;
    s.readyDelay = 1.0;
    s.slowDelay = 5.0;
    s.placements = {{"inter", eng::AdKind::Interstitial},
                    {"reward", eng::AdKind::Rewarded},
                    {"strip", eng::AdKind::Banner}};
    s.adverts = {{"A", "first"}, {"B", "second"}};
    return s;
}

// The service is declared before the journal and so destroyed after it: a listener unregisters
// itself when it dies, and needs a live service for that.
class AdServiceTest : public ::testing::Test {
protected:
    AdService ads;
    Journal journal;

    // The listener is added before initialising so that no report can be missed.
    void start(AdBehaviour behaviour = AdBehaviour::Ready) {
        ads.configure(settings(behaviour));
        ads.addListener(journal);
        ads.initialize("1234567", false);
    }
    // Advances in 0.1 s steps, as frames would.
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest step. Without it a product such as 1.9 * 10 that came
        // out slightly under 19 would be cut to 18 steps.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i)
            ads.update(0.1);
    }
    // Clearing the journal drops the ready reports, so expected lists begin with the start of the
    // advert. A failed ASSERT leaves only this helper, and the test itself goes on.
    void readyAndShow(const char* placement) {
        run(1.0);
        ASSERT_TRUE(ads.isReady(placement));
        journal.reports.clear();
        ads.show(placement);
    }
};

struct ReadyCase {
    const char* name;
    AdBehaviour behaviour;
    double after;
    bool ready;
};

class Readiness : public AdServiceTest, public ::testing::WithParamInterface<ReadyCase> {};

// Asking about all three placements shows that the delay applies to each kind of advert, and a
// name missing from the settings is not ready however long one waits.
TEST_P(Readiness, PlacementsBecomeReadyAfterTheBehavioursDelay) {
    start(GetParam().behaviour);
    EXPECT_FALSE(ads.isReady("reward")) << "nothing is ready at once";
    run(GetParam().after);
    EXPECT_EQ(ads.isReady("inter"), GetParam().ready);
    EXPECT_EQ(ads.isReady("reward"), GetParam().ready);
    EXPECT_EQ(ads.isReady("strip"), GetParam().ready);
    EXPECT_FALSE(ads.isReady("unknown"));
}

// Each delay is tried one step before it ends and at its end. Ten steps of 0.1 add up to slightly
// less than 1.0 in a double, so a service that summed them and compared exactly would be a frame
// late. Fail still becomes ready, because its failure appears only when an advert is shown.
INSTANTIATE_TEST_SUITE_P(Cases, Readiness,
                         ::testing::Values(ReadyCase{"ready_not_yet", AdBehaviour::Ready, 0.9, false},
                                           ReadyCase{"ready_after_one_second", AdBehaviour::Ready, 1.0, true},
                                           ReadyCase{"slow_not_yet", AdBehaviour::Slow, 4.9, false},
                                           ReadyCase{"slow_after_five_seconds", AdBehaviour::Slow, 5.0, true},
                                           ReadyCase{"fail_reports_ready", AdBehaviour::Fail, 1.0, true},
                                           ReadyCase{"never", AdBehaviour::Never, 1000.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Thirty updates run, most of them after the delay has passed, so a report repeated while a
// placement stays ready would lengthen the list.
TEST_F(AdServiceTest, ReadyIsReportedOncePerPlacementAtAnUpdate) {
    start();
    run(3.0);
    EXPECT_THAT(journal.reports, ElementsAre("ready inter", "ready reward", "ready strip"));
}

// A valid id is exactly seven digits. The last one, a space and six digits, has the right length
// and fails only on its characters. Each id gets a new service, and the single update of 10
// seconds is well past the delay of 1.
TEST_F(AdServiceTest, ABadGameIdIsAnErrorAndNothingBecomesReady) {
    for (const char* id : {"", "123456", "12345678", "12a4567", " 123456"}) {
        AdService fresh;
        Journal j;
        fresh.configure(settings(AdBehaviour::Ready));
        fresh.addListener(j);
        fresh.initialize(id, false);
        fresh.update(10.0);
        EXPECT_FALSE(fresh.isInitialized()) << '"' << id << '"';
        EXPECT_FALSE(fresh.isReady("reward")) << '"' << id << '"';
        EXPECT_THAT(j.reports, ElementsAre("error")) << '"' << id << '"';
    }
}

TEST_F(AdServiceTest, RewardedAdvertCountsDownFiveSecondsWithoutSkipThenCloses) {
    start();
    readyAndShow("reward");
    // A reference, so the later checks see the overlay as the updates change it.
    const eng::AdOverlay& o = ads.overlay();
    ASSERT_TRUE(o.visible);
    EXPECT_EQ(o.kind, eng::AdKind::Rewarded);
    EXPECT_EQ(o.advert.title, "A");
    EXPECT_DOUBLE_EQ(o.secondsLeft, 5.0);
    EXPECT_FALSE(ads.isReady("reward")) << "a shown advert is used up";
    EXPECT_THAT(journal.reports, IsEmpty()) << "reports wait for the next update";
    // An update of 0 seconds delivers the waiting reports without moving the countdown.
    ads.update(0.0);
    EXPECT_THAT(journal.reports, ElementsAre("start reward"));

    run(4.9);
    // The 49 steps before this gather rounding errors, so the remainder is only near 0.1.
    EXPECT_NEAR(o.secondsLeft, 0.1, 1e-9);
    EXPECT_FALSE(o.skipAllowed);
    EXPECT_FALSE(ads.pressSkip());
    EXPECT_FALSE(ads.pressClose());
    run(0.1);
    EXPECT_TRUE(o.closeAllowed);
    EXPECT_TRUE(ads.pressClose());
    EXPECT_FALSE(o.visible);
    ads.update(0.0);
    EXPECT_THAT(journal.reports, ElementsAre("start reward", "finish reward finished"));

    // The delay for the next advert counts from the closing, not from the showing; otherwise the
    // placement would have been ready again during the five seconds on screen.
    run(0.9);
    EXPECT_FALSE(ads.isReady("reward"));
    run(0.1);
    EXPECT_TRUE(ads.isReady("reward")) << "the next advert loads after the delay";
}

// Skipping opens two seconds into the countdown, with three still to go, and ends the advert as
// skipped. Before that the press is refused and the advert stays.
TEST_F(AdServiceTest, InterstitialMaySkipAfterTwoSeconds) {
    start();
    readyAndShow("inter");
    run(1.9);
    EXPECT_FALSE(ads.overlay().skipAllowed);
    EXPECT_FALSE(ads.pressSkip());
    run(0.1);
    EXPECT_TRUE(ads.overlay().skipAllowed);
    EXPECT_TRUE(ads.pressSkip());
    ads.update(0.0);
    EXPECT_THAT(journal.reports, ElementsAre("start inter", "finish inter skipped"));
}

// Back works even where skipping is refused, here one second into a rewarded advert, but then
// counts as skipped. The second advert runs its full five seconds, so leaving it the same way
// counts as finished. The ready report between them comes from the one second of waiting.
TEST_F(AdServiceTest, BackLeavesAtOnceSkippedUnlessTheCountdownHadRunOut) {
    start();
    readyAndShow("reward");
    run(1.0);
    EXPECT_TRUE(ads.pressBack());
    run(1.0);
    ads.show("reward");
    run(5.0);
    EXPECT_TRUE(ads.pressBack());
    EXPECT_FALSE(ads.pressBack()) << "nothing left to leave";
    ads.update(0.0);
    EXPECT_THAT(journal.reports, ElementsAre("start reward", "finish reward skipped", "ready reward",
                                             "start reward", "finish reward finished"));
}

// Five seconds let the first advert be closed and one more loads the next; without that wait the
// second show would fail.
TEST_F(AdServiceTest, HouseAdvertsTakeTurns) {
    start();
    readyAndShow("inter");
    EXPECT_EQ(ads.overlay().advert.title, "A");
    run(5.0);
    ads.pressClose();
    run(1.0);
    ads.show("inter");
    EXPECT_EQ(ads.overlay().advert.title, "B");
}

struct FailCase {
    const char* name;
    AdBehaviour behaviour;
    bool initialise;
    const char* placement;
    bool openFirst; // another advert is already showing
};

class ShowFailure : public AdServiceTest, public ::testing::WithParamInterface<FailCase> {};

// A refused show is still answered with a finish, so a caller waiting for the end of the advert is
// not left hanging. If another advert is open, it must stay on the screen untouched.
TEST_P(ShowFailure, ReportsAnErrorAndAFailedFinishAndShowsNothing) {
    const FailCase& c = GetParam();
    ads.configure(settings(c.behaviour));
    ads.addListener(journal);
    if (c.initialise)
        ads.initialize("1234567", false);
    run(1.0);
    if (c.openFirst)
        ads.show("inter");
    // Delivers the start report of the advert opened first, so that the clear below removes it and
    // only the answer to the refused show remains.
    ads.update(0.0);
    journal.reports.clear();
    ads.show(c.placement);
    ads.update(0.0);
    EXPECT_THAT(journal.reports, ElementsAre("error", std::string("finish ") + c.placement + " failed"));
    EXPECT_EQ(ads.overlay().visible, c.openFirst);
    if (c.openFirst) {
        EXPECT_EQ(ads.overlay().placement, "inter");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowFailure,
    ::testing::Values(FailCase{"not_initialised", AdBehaviour::Ready, false, "reward", false},
                      FailCase{"unknown_placement", AdBehaviour::Ready, true, "bonus", false},
                      FailCase{"banner_placement", AdBehaviour::Ready, true, "strip", false},
                      FailCase{"not_ready", AdBehaviour::Never, true, "reward", false},
                      FailCase{"simulated_failure", AdBehaviour::Fail, true, "reward", false},
                      FailCase{"another_advert_showing", AdBehaviour::Ready, true, "reward", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A banner asked for too early is not remembered: once the delay has passed it is still hidden,
// and only a new request shows it. Hiding does not use it up, so it can return without another
// wait.
TEST_F(AdServiceTest, BannerShowsOnceReadyAtItsPositionAndHidesWithoutGoingAway) {
    start();
    ads.setBannerPosition(eng::BannerPosition::BottomCenter);
    ads.showBanner("strip");
    EXPECT_FALSE(ads.banner().visible) << "not ready yet";
    run(1.0);
    ads.showBanner("reward");
    EXPECT_FALSE(ads.banner().visible) << "not a banner placement";
    ads.showBanner("strip");
    EXPECT_TRUE(ads.banner().visible);
    EXPECT_EQ(ads.banner().position, eng::BannerPosition::BottomCenter);
    EXPECT_EQ(ads.banner().placement, "strip");
    ads.hideBanner();
    EXPECT_FALSE(ads.banner().visible);
    EXPECT_TRUE(ads.isReady("strip"));
    ads.showBanner("strip");
    EXPECT_TRUE(ads.banner().visible);
}

// Unlike a full-screen advert, a failed banner reports the error alone, with no finish.
TEST_F(AdServiceTest, FailingServiceNeverShowsTheBanner) {
    start(AdBehaviour::Fail);
    run(1.0);
    journal.reports.clear();
    ads.showBanner("strip");
    ads.update(0.0);
    EXPECT_FALSE(ads.banner().visible);
    EXPECT_THAT(journal.reports, ElementsAre("error"));
}

// The strip is 320 by 50 on a 1280 by 720 screen, centred at x = (1280 - 320) / 2 = 480 and y =
// 720 - 50 = 670. At 1920 by 1080 everything grows by 1.5. On the narrow screen the width is held
// at 300, and the height follows it: 300 * 50 / 320 = 46.875, rounded to 47, so y = 1440 - 47 =
// 1393.
TEST(BannerRect, StripScaledWithTheScreenAtItsPosition) {
    using eng::BannerPosition;
    using eng::ScreenRect;
    EXPECT_EQ(eng::bannerRect(BannerPosition::BottomCenter, 1280, 720), (ScreenRect{480, 670, 320, 50}));
    EXPECT_EQ(eng::bannerRect(BannerPosition::BottomCenter, 1920, 1080), (ScreenRect{720, 1005, 480, 75}));
    EXPECT_EQ(eng::bannerRect(BannerPosition::TopLeft, 1280, 720), (ScreenRect{0, 0, 320, 50}));
    EXPECT_EQ(eng::bannerRect(BannerPosition::BottomRight, 1280, 720), (ScreenRect{960, 670, 320, 50}));
    // A tall narrow screen: never wider than the screen.
    EXPECT_EQ(eng::bannerRect(BannerPosition::BottomCenter, 300, 1440), (ScreenRect{0, 1393, 300, 47}));
}

// The journal was already added by start, so a second entry would double its reports. The other
// listener dies while registered; if it stayed in the list, the next report would go through a
// dangling reference.
TEST_F(AdServiceTest, ListenersAddedTwiceHearOnceAndDestroyedOnesAreForgotten) {
    start();
    ads.addListener(journal);
    auto gone = std::make_unique<Journal>();
    ads.addListener(*gone);
    gone.reset(); // must unregister itself
    run(1.0);
    EXPECT_THAT(journal.reports, ElementsAre("ready inter", "ready reward", "ready strip"));
}

// Sets up by hand instead of using start, which would register the journal first. The remover has
// to hear the first report before the journal does, and takes it off the list while that report is
// still being passed round. It removes the same listener again at each later ready report, so a
// repeated removal must do no harm.
TEST_F(AdServiceTest, AListenerRemovedDuringAReportHearsNoMore) {
    struct Remover : eng::AdListener {
        AdService* ads = nullptr;
        eng::AdListener* victim = nullptr;
        void onAdsReady(const std::string&) override { ads->removeListener(*victim); }
    } remover;
    remover.ads = &ads;
    remover.victim = &journal;
    ads.configure(settings(AdBehaviour::Ready));
    ads.addListener(remover);
    ads.addListener(journal);
    ads.initialize("1234567", true);
    run(1.0);
    EXPECT_THAT(journal.reports, IsEmpty());
}

// The second call differs in both id and test mode, so a service that accepted it would show
// testMode as false.
TEST_F(AdServiceTest, TestModeIsShownOnTheOverlayAndASecondInitialiseIsIgnored) {
    ads.configure(settings(AdBehaviour::Ready));
    ads.initialize("1234567", true);
    ads.initialize("7654321", false);
    run(1.0);
    ads.show("inter");
    EXPECT_TRUE(ads.overlay().testMode);
}

} // namespace
