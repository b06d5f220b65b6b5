// The advert overlay and the banner as the renderer draws them: the dark backdrop over the whole
// window, the light card in the middle with its mark, the strip at the bottom. Each frame is also written as
// a PNG beside the test binary, for a look by eye.
#include "ads/ad_overlay.h"
#include "ads/ads_handler.h"
#include "support/gl_fixture.h"
#include "support/globals.h"

namespace {

bool isDark(const test::Rgb& c) {
    return c.r < 45 && c.g < 45 && c.b < 55;
}
bool isCard(const test::Rgb& c) {
    return c.r > 225 && c.g > 225 && c.b > 215;
}
bool isNavy(const test::Rgb& c) {
    return c.r < 50 && c.g < 60 && c.b > 40 && c.b < 90;
}
// The scene behind: a warm pink, far from every colour of the advert.
constexpr glm::vec4 kBehind{0.9f, 0.45f, 0.6f, 1.0f};
bool isBehind(const test::Rgb& c) {
    return c.r > 200 && c.g > 90 && c.g < 140 && c.b > 130 && c.b < 180;
}

class AdOverlayPicture : public test::GlTest {
protected:
    void SetUp() override {
        game::resetGlobalsForTest();
        open(640, 360);
        camera(kBehind);
        eng::AdServiceSettings s = game::adServiceSettings(eng::AdBehaviour::Ready);
        s.readyDelay = 0.0;
        engine.ads().configure(s);
        engine.ads().initialize(game::kAdsGameId, true);
        eng::Scene::BuildBatch batch(engine.scene());
        engine.scene().createObject("Ads").addComponent<game::AdOverlayView>();
    }
    void TearDown() override { game::resetGlobalsForTest(); }

    const eng::Picture& shot(const char* file) {
        const eng::Picture& p = frame();
        EXPECT_TRUE(eng::writePng(file, p.size, p.rgba).ok);
        return p;
    }
};

TEST_F(AdOverlayPicture, TheOpenAdvertDimsTheWindowAroundALightCardInTheMiddle) {
    frame(); // the placements become ready
    engine.ads().show("rewardedVideo");
    frame();
    const eng::Picture& p = shot("ad_overlay.png");
    ASSERT_EQ(p.size, glm::ivec2(640, 360));

    // The card: 780 x 470 units at half scale, centred.
    const test::Rect card{125, 62, 515, 298};
    const test::Rect bounds = test::boundsOf(p, isCard);
    EXPECT_NEAR(bounds.x0, card.x0, 3);
    EXPECT_NEAR(bounds.y0, card.y0, 3);
    EXPECT_NEAR(bounds.x1, card.x1, 3);
    EXPECT_NEAR(bounds.y1, card.y1, 3);
    EXPECT_GT(test::fraction(p, {135, 140, 152, 220}, isCard), 0.95) << "the card's plain margin";
    // Everything else is the backdrop; nothing of the scene behind shows through it.
    EXPECT_GT(test::fractionBetween(p, {0, 0, 640, 360}, {card.x0 - 2, card.y0 - 2, card.x1 + 2, card.y1 + 2},
                                    isDark),
              0.99);
    EXPECT_EQ(test::fraction(p, {0, 0, 640, 360}, isBehind), 0.0);
}

bool isGold(const test::Rgb& c) {
    return c.r > 220 && c.g > 170 && c.b < 80;
}

TEST_F(AdOverlayPicture, TheInterstitialCarriesItsGoldMarkInTheCardsTopLeftCorner) {
    frame();
    engine.ads().show("video");
    frame();
    const eng::Picture& p = shot("ad_overlay_mark.png");
    // 84 x 44 units, 28 in from the card's corner, at half scale; dark letters on the gold.
    const test::Rect mark{139, 76, 181, 98};
    EXPECT_GT(test::fraction(p, {143, 79, 177, 95}, isGold), 0.5);
    EXPECT_GT(test::fraction(p, mark, isNavy), 0.003) << "its letters";
    EXPECT_EQ(test::fraction(p, {128, 80, 136, 94}, isGold), 0.0) << "clear of the card's edge";
    EXPECT_EQ(test::fraction(p, {145, 65, 175, 73}, isGold), 0.0);
    EXPECT_GT(test::fraction(p, {182, 80, 186, 94}, isCard), 0.9) << "apart from the test badge";
}

TEST_F(AdOverlayPicture, AfterTheCountdownTheCloseButtonSitsAtTheFootOfTheCard) {
    frame();
    engine.ads().show("video");
    engine.ads().update(eng::AdService::kAdvertSeconds + 0.1);
    frame();
    const eng::Picture& p = shot("ad_overlay_close.png");
    // 300 x 100 units, 44 above the card's bottom edge, at half scale.
    const test::Rect bounds =
        test::boundsOf(p, [](const test::Rgb& c) { return c.g > 140 && c.r < 90 && c.b < 120; });
    EXPECT_NEAR(bounds.x0, 245, 3);
    EXPECT_NEAR(bounds.x1, 395, 3);
    EXPECT_NEAR(bounds.y0, 226, 3);
    EXPECT_NEAR(bounds.y1, 276, 3);
}

TEST_F(AdOverlayPicture, TheBannerIsAStripAtTheBottomOverTheScene) {
    frame();
    engine.ads().setBannerPosition(eng::BannerPosition::BottomCenter);
    engine.ads().showBanner("BottomBaner_01");
    frame();
    const eng::Picture& p = shot("ad_banner.png");

    const eng::ScreenRect want = eng::bannerRect(eng::BannerPosition::BottomCenter, 640, 360);
    ASSERT_EQ(want.y + want.height, 360) << "flush with the bottom edge";
    const test::Rect strip{want.x, want.y, want.x + want.width, want.y + want.height};
    const test::Rect bounds = test::boundsOf(p, isNavy);
    EXPECT_NEAR(bounds.x0, strip.x0, 2);
    EXPECT_NEAR(bounds.y0, strip.y0, 2);
    EXPECT_NEAR(bounds.x1, strip.x1, 2);
    EXPECT_NEAR(bounds.y1, strip.y1, 2);
    EXPECT_GT(test::fraction(p, {strip.x1 - 12, strip.y0 + 4, strip.x1 - 4, strip.y1 - 4}, isNavy), 0.95);
    // The rest of the window is the scene, undimmed.
    EXPECT_GT(test::fractionBetween(p, {0, 0, 640, 360}, strip, isBehind), 0.99);
}

} // namespace
