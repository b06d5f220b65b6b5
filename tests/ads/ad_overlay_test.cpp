// The advert overlay and banner against the simulated ad service, headless: what shows when, what the
// buttons and the Back key do, and that nothing under an open advert can be pressed.
#include "ads/ad_overlay.h"
#include "ads/ads_handler.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/finder.h"
#include "platform/ui/label.h"
#include "platform/ui/localisation.h"
#include "platform/ui/toolkit.h"
#include "support/globals.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using eng::ShowResult;

// open() asserts that a full-screen placement is ready under the name it is given, so these must
// match the placements the game's settings configure.
constexpr const char* kInterstitial = "video";
constexpr const char* kRewarded = "rewardedVideo";
constexpr const char* kBanner = "BottomBaner_01";

// Keeps the reported finishes in order, so a test can tell one report from none or from two.
struct FinishLog : eng::AdListener {
    std::vector<std::pair<std::string, ShowResult>> finished;
    void onAdsFinish(const std::string& placement, ShowResult result) override {
        finished.emplace_back(placement, result);
    }
    ~FinishLog() override = default;
};

// Stands for the game: counts the presses it gets to see in its own update.
struct GamePresses : eng::Component {
    // These count press edges and not held frames, so one press seen by the game adds exactly 1.
    int back = 0;
    int fire = 0;
    void onUpdate() override {
        back += engine()->input().getButtonDown(eng::Button::Back) ? 1 : 0;
        fire += engine()->input().getButtonDown(eng::Button::Fire1) ? 1 : 0;
    }
};

class AdOverlayTest : public ::testing::Test {
protected:
    eng::Engine engine;
    // Refers into `engine`, which therefore has to be declared first.
    eng::AdService& ads = engine.ads();
    eng::ScriptedInput input;
    FinishLog listener;
    game::AdOverlayView* view = nullptr;
    GamePresses* game = nullptr;

    // Plain tests run in test mode; the other constructor lets a derived fixture choose the mode.
    AdOverlayTest() : AdOverlayTest(true) {}
    explicit AdOverlayTest(bool testMode) {
        // Static state such as AdOverlayView::instance outlives a test, so it is reset before the
        // scene is built and again on the way out.
        game::resetGlobalsForTest();
        engine.addSystem(input);
        eng::AdServiceSettings s = game::adServiceSettings(eng::AdBehaviour::Ready);
        // With no delay, the single frame at the end of this constructor is enough for the
        // placements to become ready.
        s.readyDelay = 0.0;
        ads.configure(s);
        ads.initialize(game::kAdsGameId, testMode);
        ads.addListener(listener);
        {
            // The batch closes with this block, before the first frame runs.
            eng::Scene::BuildBatch batch(engine.scene());
            // The game's objects come first, so their update would run before the overlay's own.
            game = &engine.scene().createObject("Game").addComponent<GamePresses>();
            view = &engine.scene().createObject("Ads").addComponent<game::AdOverlayView>();
        }
        engine.runFrame(0.1); // the placements become ready
    }
    ~AdOverlayTest() override {
        // `input` is declared after `engine` and so is destroyed before it; the engine must let go
        // of it first.
        engine.removeSystem(input);
        game::resetGlobalsForTest();
    }

    // The zero-length frame lets the overlay pick up the advert without using up any of its time,
    // so seconds passed to run() count from the opening. A failed assertion leaves only this
    // helper, not the calling test.
    void open(const char* placement) {
        ASSERT_TRUE(ads.isReady(placement)) << placement;
        ads.show(placement);
        engine.runFrame(0.0);
    }
    // Real seconds in frames of 0.1 s.
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 2.1 seconds gives 21.5, cut to 21 frames. Plain
        // truncation could lose a frame to a product just under 21.
        for (int i = 0; i < static_cast<int>(seconds * 10.0 + 0.5); ++i)
            engine.runFrame(0.1);
    }
    // The layout is brought up to date first, since the answer depends on which widgets were laid
    // out. A null widget counts as not shown.
    bool shown(const eng::ui::Widget* widget) {
        engine.ui().layout();
        return widget && engine.ui().laidOut(*widget);
    }
    // Down and up are both queued before the frame, so the whole tap falls into one frame.
    void tap(glm::vec2 at) {
        input.pointerDown(at);
        input.pointerUp(at);
        engine.runFrame(0.1);
    }
};

// One moment in an advert's life and the controls expected on the card then.
struct ControlsCase {
    const char* name;
    const char* placement;
    double at; // seconds after the advert opened
    bool skip;
    bool close;
    const char* seconds; // the countdown, empty when it is hidden
    bool hint;           // "watch to the end"
};

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class AdOverlayControls : public AdOverlayTest, public ::testing::WithParamInterface<ControlsCase> {};

TEST_P(AdOverlayControls, ShowWhatTheAdvertAllowsAtThatMoment) {
    const ControlsCase& c = GetParam();
    open(c.placement);
    run(c.at);
    // Holds for the rows past the countdown as well: an advert that has run out stays open until
    // it is closed.
    ASSERT_TRUE(ads.overlay().visible);
    EXPECT_TRUE(shown(view->panel()));
    EXPECT_TRUE(shown(view->card()));
    EXPECT_TRUE(shown(view->testBadge())) << "the service runs in test mode";
    EXPECT_TRUE(shown(view->adMark()));
    EXPECT_EQ(shown(view->skipButton()), c.skip);
    EXPECT_EQ(shown(view->closeButton()), c.close);
    const bool counting = *c.seconds != '\0';
    EXPECT_EQ(shown(view->countdown()), counting);
    if (counting) {
        EXPECT_EQ(view->countdown()->text(), c.seconds);
    }
    EXPECT_EQ(shown(eng::ui::find<eng::ui::Label>(engine.scene(), "Ads/AdOverlay/Panel/Card/Hint")), c.hint);
    EXPECT_EQ(view->title()->text(), "Longer boost!") << "the first house advert, from the string table";
}

// The countdown shows the remaining seconds rounded up: at 1.9 of 5 seconds 3.1 are left, shown as
// 4, and at 2.1 the remaining 2.9 show as 3. The rows at 1.9 and 2.1 also bracket the moment an
// interstitial becomes skippable, which a rewarded video does not.
INSTANTIATE_TEST_SUITE_P(
    KindsOverTime, AdOverlayControls,
    ::testing::Values(ControlsCase{"interstitial_opening", kInterstitial, 0.0, false, false, "5", false},
                      ControlsCase{"interstitial_before_skip", kInterstitial, 1.9, false, false, "4", false},
                      ControlsCase{"interstitial_skippable", kInterstitial, 2.1, true, false, "3", false},
                      ControlsCase{"interstitial_ended", kInterstitial, 5.1, false, true, "", false},
                      ControlsCase{"rewarded_opening", kRewarded, 0.0, false, false, "5", true},
                      ControlsCase{"rewarded_1_9", kRewarded, 1.9, false, false, "4", true},
                      ControlsCase{"rewarded_never_skippable", kRewarded, 2.1, false, false, "3", true},
                      ControlsCase{"rewarded_ended", kRewarded, 5.1, false, true, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// One button tried at one moment, with the finish it should cause.
struct PressCase {
    const char* name;
    const char* placement;
    double at;
    bool skipButton; // else Close
    bool available;
    // Read only when `available` is true; in the other rows its value has no effect.
    ShowResult result;
};

class AdOverlayPress : public AdOverlayTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(AdOverlayPress, ClickingAButtonFinishesTheAdvertOnlyWhenItIsOffered) {
    const PressCase& c = GetParam();
    open(c.placement);
    run(c.at);
    eng::ui::Button* button = c.skipButton ? view->skipButton() : view->closeButton();
    // The button is clicked even where it should not be on offer, and the return value tells
    // whether the click got through.
    EXPECT_EQ(eng::ui::click(engine.ui(), *button), c.available);
    run(0.2); // the finish is reported at the service's next update
    if (c.available) {
        ASSERT_EQ(listener.finished.size(), 1u);
        EXPECT_EQ(listener.finished[0].first, c.placement);
        EXPECT_EQ(listener.finished[0].second, c.result);
        EXPECT_FALSE(shown(view->panel()));
    } else {
        // A refused click must change nothing: no finish is reported and the advert stays up.
        EXPECT_TRUE(listener.finished.empty());
        EXPECT_TRUE(ads.overlay().visible);
        EXPECT_TRUE(shown(view->panel()));
    }
}

// Each button is tried on both sides of its limit: Skip at 1.0 and 2.1 seconds, Close at 4.0 and
// 5.1. Skip on a rewarded video is refused even at 3.0, when an interstitial would allow it.
INSTANTIATE_TEST_SUITE_P(
    Buttons, AdOverlayPress,
    ::testing::Values(PressCase{"skip_interstitial", kInterstitial, 2.1, true, true, ShowResult::Skipped},
                      PressCase{"skip_too_early", kInterstitial, 1.0, true, false, ShowResult::Failed},
                      PressCase{"skip_rewarded", kRewarded, 3.0, true, false, ShowResult::Failed},
                      PressCase{"close_rewarded", kRewarded, 5.1, false, true, ShowResult::Finished},
                      PressCase{"close_interstitial", kInterstitial, 5.1, false, true, ShowResult::Finished},
                      PressCase{"close_too_early", kRewarded, 4.0, false, false, ShowResult::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdOverlayTest, NothingUnderAnOpenAdvertCanBePressed) {
    // A full-screen game button underneath, on the game's own UI root.
    auto& gameRoot = engine.scene().createObject("Menu").addComponent<eng::ui::UiRoot>();
    auto& play = engine.scene().createObject("Play", &gameRoot.transform()).addComponent<eng::ui::Button>();
    // Filling the root means that a tap leaking through the advert at either point would land on
    // this button.
    play.stretch = eng::ui::Stretch::Both;
    play.size = {0.0f, 0.0f};
    int clicks = 0;
    play.onClick.add([&] { ++clicks; });

    open(kRewarded);
    for (const glm::vec2 at : {glm::vec2{40.0f, 40.0f}, glm::vec2{640.0f, 360.0f}}) // backdrop, card
        tap(at);
    // Two separate routes are checked: clicks delivered by the UI, and the raw button state that
    // the game reads in its own update.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(game->fire, 0) << "a tap on the advert is not a press for the game";
    EXPECT_TRUE(ads.overlay().visible);

    // Repeating the tap with the advert gone proves that the zeros above came from the advert and
    // not from a button that could never be hit.
    ads.pressBack();
    engine.runFrame(0.1);
    tap({640.0f, 360.0f});
    EXPECT_EQ(clicks, 1) << "once the advert is gone the button works again";
    EXPECT_EQ(game->fire, 1);
}

struct BackCase {
    const char* name;
    const char* placement; // none: no advert open
    double at;
    // True only where no advert is open to take the key.
    bool gameSeesBack;
    // The complete list of expected reports, so an empty one demands that none arrives.
    std::vector<std::pair<std::string, ShowResult>> finished;
};

class AdOverlayBack : public AdOverlayTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(AdOverlayBack, BackLeavesAnOpenAdvertAndStopsThere) {
    const BackCase& c = GetParam();
    if (c.placement)
        open(c.placement);
    run(c.at);
    // The game's object updates ahead of the overlay's, so the key has to be taken before object
    // updates begin for the game to miss it.
    input.press(eng::Button::Back);
    engine.runFrame(0.1);
    EXPECT_FALSE(ads.overlay().visible);
    EXPECT_FALSE(shown(view->panel())) << "hidden the same frame";
    input.release(eng::Button::Back);
    // The finish is reported by a later service update, so a few more frames pass before the log
    // is compared.
    run(0.2);
    EXPECT_EQ(game->back, c.gameSeesBack ? 1 : 0);
    EXPECT_EQ(listener.finished, c.finished);
}

// Back gives Skipped before the advert has run out and Finished afterwards. It works on an
// interstitial at 0.0 seconds, although the Skip button is not offered that early.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdOverlayBack,
    ::testing::Values(
        BackCase{"rewarded_midway", kRewarded, 1.0, false, {{kRewarded, ShowResult::Skipped}}},
        BackCase{"rewarded_ended", kRewarded, 5.1, false, {{kRewarded, ShowResult::Finished}}},
        BackCase{"interstitial_at_once", kInterstitial, 0.0, false, {{kInterstitial, ShowResult::Skipped}}},
        BackCase{"no_advert_open", nullptr, 0.0, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// One window size and one place for the banner.
struct BannerCase {
    const char* name;
    int width;
    int height;
    eng::BannerPosition position;
};

class AdOverlayBanner : public AdOverlayTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(AdOverlayBanner, TheStripFollowsTheBannerAndSitsWhereTheServicePutsIt) {
    const BannerCase& c = GetParam();
    ASSERT_TRUE(engine.screen().setResolution(c.width, c.height, false));
    // A frame at the new size, still without a banner, so the first check is made on the resized
    // screen.
    engine.runFrame(0.1);
    EXPECT_FALSE(shown(view->banner())) << "no banner before it is asked for";

    ads.setBannerPosition(c.position);
    ads.showBanner(kBanner);
    engine.runFrame(0.1);
    ASSERT_TRUE(shown(view->banner()));
    // The expected place comes from the service's own function, so this checks that the drawn
    // strip agrees with the service and not what the numbers are. Half a pixel is allowed for
    // rounding.
    const eng::ScreenRect want = eng::bannerRect(c.position, c.width, c.height);
    const eng::ui::Rect got = view->banner()->rect();
    EXPECT_NEAR(got.x, want.x, 0.5f);
    EXPECT_NEAR(got.y, want.y, 0.5f);
    EXPECT_NEAR(got.w, want.width, 0.5f);
    EXPECT_NEAR(got.h, want.height, 0.5f);
    EXPECT_EQ(view->bannerText()->text(), "Longer boost!");

    ads.hideBanner();
    engine.runFrame(0.1);
    EXPECT_FALSE(shown(view->banner()));
}

// The rows vary scale, aspect ratio and anchor; the top-right one would catch an overlay that
// always puts the strip at the bottom.
INSTANTIATE_TEST_SUITE_P(
    Screens, AdOverlayBanner,
    ::testing::Values(BannerCase{"bottom_720p", 1280, 720, eng::BannerPosition::BottomCenter},
                      BannerCase{"bottom_1080p", 1920, 1080, eng::BannerPosition::BottomCenter},
                      BannerCase{"narrow_phone", 300, 640, eng::BannerPosition::BottomCenter},
                      BannerCase{"top_right", 1600, 900, eng::BannerPosition::TopRight}),
    [](const auto& info) { return std::string(info.param.name); });

struct MarkCase {
    const char* name;
    const char* placement;
    bool testMode;
    const char* language;
    const char* mark;
};

class AdOverlayMark : public AdOverlayTest, public ::testing::WithParamInterface<MarkCase> {
protected:
    // GetParam() is static and the parameter is set before the fixture is built, so it can be used
    // here although the WithParamInterface base is not constructed yet.
    AdOverlayMark() : AdOverlayTest(GetParam().testMode) {}
};

// Every full-screen advert says that it is one, in the player's word for it, test or not, and the
// mark is not covered by the test badge beside it.
TEST_P(AdOverlayMark, TheAdvertCarriesItsMark) {
    const MarkCase& c = GetParam();
    // The language is chosen before the advert opens, so its first frame already uses it.
    ASSERT_TRUE(engine.localisation().setLanguage(c.language));
    open(c.placement);
    ASSERT_TRUE(shown(view->adMark()));
    EXPECT_EQ(eng::ui::labelText(engine.scene(), "Ads/AdOverlay/Panel/Card/AdMark/Label"), c.mark);
    // The badge follows the service's mode, whereas the mark is required in either mode.
    EXPECT_EQ(shown(view->testBadge()), c.testMode);
    const eng::ui::Rect mark = view->adMark()->rect();
    const eng::ui::Rect card = view->card()->rect();
    EXPECT_GE(mark.x, card.x);
    EXPECT_GE(mark.y, card.y);
    if (c.testMode) {
        EXPECT_LT(mark.x + mark.w, view->testBadge()->rect().x) << "beside the test badge, not under it";
    }
    // y grows downwards, so the mark's lower edge must have a smaller y than the title's top.
    EXPECT_LT(mark.y + mark.h, view->title()->rect().y) << "above the title";
}

// The test-mode row is the one with a badge next to the mark, so the check for overlap runs there
// alone.
INSTANTIATE_TEST_SUITE_P(Adverts, AdOverlayMark,
                         ::testing::Values(MarkCase{"interstitial", kInterstitial, false, "EN", "AD"},
                                           MarkCase{"interstitial_test_mode", kInterstitial, true, "EN",
                                                    "AD"},
                                           MarkCase{"interstitial_french", kInterstitial, false, "FR", "PUB"},
                                           MarkCase{"rewarded_german", kRewarded, false, "DE", "ANZ"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdOverlayTest, TheAdvertSpeaksThePlayersLanguage) {
    ASSERT_TRUE(engine.localisation().setLanguage("DE"));
    open(kInterstitial);
    // Skip is on offer by 2.1 seconds, so its label is checked while the button is in use.
    run(2.1);
    EXPECT_EQ(view->title()->text(), "Länger boosten!");
    EXPECT_EQ(eng::ui::labelText(engine.scene(), "Ads/AdOverlay/Panel/Card/Skip/Label"), "Überspringen");
}

TEST_F(AdOverlayTest, ASecondOverlayRemovesItselfAndLeavesTheFirstWorking) {
    {
        eng::Scene::BuildBatch batch(engine.scene());
        engine.scene().createObject("Ads2").addComponent<game::AdOverlayView>();
    }
    // The second overlay gets a frame in which to find the first and remove itself.
    engine.runFrame(0.1);
    EXPECT_EQ(game::AdOverlayView::instance, view);
    eng::GameObject* second = engine.scene().findObject("Ads2");
    ASSERT_NE(second, nullptr);
    // Only the component goes; the object that carried it stays in the scene.
    EXPECT_EQ(second->getComponent<game::AdOverlayView>(), nullptr);
    EXPECT_TRUE(second->transform().children().empty()) << "no second widget tree";
    open(kInterstitial);
    run(2.1);
    // Ends with a real click on the first overlay, since keeping the instance pointer alone would
    // not show that its buttons still respond.
    EXPECT_TRUE(eng::ui::click(engine.ui(), *view->skipButton()));
}

} // namespace
