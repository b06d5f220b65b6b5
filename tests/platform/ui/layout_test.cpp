/*
 * Checks the rectangles, clipping, alpha and stacking that the UI works out from anchors, pivots,
 * offsets and parents, and the font size a label ends up with. The tests place widgets under the
 * fixture's root, change the window or the root's settings, and compare the results in window
 * pixels. Where a test reads a rectangle straight from a widget, a layout or a hit test has to run
 * first, since setting a field alone does not move anything. Two tables of cases drive the
 * anchoring and the text fitting.
 */
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "support/case_name.h"

#include "ui_fixture.h"

namespace {

using namespace eng::ui;

class LayoutTest : public test::UiFixture {};

// One HUD: a coin counter pinned to the top right corner, a centred panel, a bar along the bottom.
struct AspectCase {
    const char* name;
    glm::vec2 window;
    ScaleMode mode;
    // Expected results in window pixels as left, top, width and height, with y growing downwards.
    Rect corner, centre, bottom;
};

class AnchoringTest : public LayoutTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(AnchoringTest, WidgetsStickToTheirAnchorsOnEveryAspect) {
    const AspectCase& c = GetParam();
    ui.setScreenSize(c.window);
    root.scaleMode = c.mode;
    Sprite& corner = add<Sprite>("Coins", {-20, 20}, {200, 60});
    corner.anchor = Anchor::TopRight;
    // The pivot is the widget's own point that sits on the anchor, from (0, 0) at its top left to
    // (1, 1) at its bottom right. With the top right corner on both sides, the left edge is 1280 -
    // 20 - 200 = 1060 at the reference size.
    corner.pivot = {1, 0};
    Sprite& centre = add<Sprite>("Panel", {0, 0}, {400, 300});
    Sprite& bottom = add<Sprite>("Bar", {0, -10}, {-40, 30}); // 20 units short of each side
    bottom.anchor = Anchor::Bottom;
    bottom.pivot = {0.5f, 1};
    // On a stretched axis the size is added to the parent's, so -40 gives 1280 - 40 = 1240.
    bottom.stretch = Stretch::Horizontal;
    // Along the stretched axis the offset counts from the parent's left edge, whatever the pivot:
    // 20 here and a width 40 short leave 20 units on the right as well.
    bottom.offset = {20, -10};
    ui.layout();
    EXPECT_TRUE(test::rectNear(corner.rect(), c.corner)) << c.name;
    EXPECT_TRUE(test::rectNear(centre.rect(), c.centre)) << c.name;
    EXPECT_TRUE(test::rectNear(bottom.rect(), c.bottom)) << c.name;
}

// Offsets and sizes scale together. At 640 wide, fit width gives 640 / 1280 = 0.5, so the corner
// sprite is 100 by 30 and starts at 640 - 10 - 100 = 530. The names go through caseName because
// GoogleTest does not accept spaces in a test's name.
INSTANTIATE_TEST_SUITE_P(
    Aspects, AnchoringTest,
    ::testing::Values(AspectCase{"reference",
                                 {1280, 720},
                                 ScaleMode::FitHeight,
                                 {1060, 20, 200, 60},
                                 {440, 210, 400, 300},
                                 {20, 680, 1240, 30}},
                      // 21:9 at 1.5 times the reference height: more room at the sides, corners still hugged.
                      AspectCase{"wide",
                                 {2520, 1080},
                                 ScaleMode::FitHeight,
                                 {2190, 30, 300, 90},
                                 {960, 315, 600, 450},
                                 {30, 1020, 2460, 45}},
                      // 4:3 fitted inside: the reference width sets the scale (0.8), taller than needed.
                      AspectCase{"four by three",
                                 {1024, 768},
                                 ScaleMode::FitInside,
                                 {848, 16, 160, 48},
                                 {352, 264, 320, 240},
                                 {16, 736, 992, 24}},
                      AspectCase{"fit width",
                                 {640, 720},
                                 ScaleMode::FitWidth,
                                 {530, 10, 100, 30},
                                 {220, 285, 200, 150},
                                 {10, 700, 620, 15}}),
    [](const auto& info) { return test::caseName(info.param.name); });

// A root that keeps 960 units across: wide windows fit the height as before, narrow ones the width.
TEST_F(LayoutTest, ANarrowWindowScalesTheRootDownToKeepItsMinimumWidth) {
    struct Case {
        glm::vec2 window;
        float scale;
        float corner; // left edge of a 200-unit sprite in the top right corner
    };
    // The scale is the smaller of height / 720 and width / 960. For 1280 by 1024 these are 1.42
    // and 1.33, so the width decides; for 1280 by 720 they are 1 and 1.33, so the height does.
    root.minimumWidth = 960.0f;
    Sprite& corner = add<Sprite>("Coins", {0, 0}, {200, 60});
    corner.anchor = Anchor::TopRight;
    corner.pivot = {1, 0};
    for (const Case& c : {
             Case{{1280, 720}, 1.0f, 1080.0f},
             Case{{640, 480}, 480.0f / 720.0f, 640.0f - 200.0f * 480.0f / 720.0f}, // 4:3 fits 960 exactly
             Case{{640, 720}, 640.0f / 960.0f, 640.0f - 200.0f * 640.0f / 960.0f},
             Case{{1280, 1024}, 1280.0f / 960.0f, 1280.0f - 200.0f * 1280.0f / 960.0f},
         }) {
        ui.setScreenSize(c.window);
        ui.layout();
        EXPECT_FLOAT_EQ(root.scaleFor(c.window), c.scale) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(corner.rect().x, c.corner, 0.01f) << c.window.x << "x" << c.window.y;
    }
}

TEST_F(LayoutTest, ChildrenHangFromTheirParentsRectAndScaleGrowsAboutThePivot) {
    Sprite& panel = add<Sprite>("Panel", {100, 0}, {400, 200}); // 540..940 x 260..460
    Sprite& close = add<Sprite>("Close", {-10, 10}, {40, 40}, &panel.gameObject());
    // The parent's top right corner is (940, 260). The offset moves that to (930, 270), and the
    // pivot hangs the sprite to the left of it, from 930 - 40 = 890.
    close.anchor = Anchor::TopRight;
    close.pivot = {1, 0};
    ui.layout();
    EXPECT_TRUE(test::rectNear(close.rect(), (Rect{890, 270, 40, 40})));

    // The parent's scale reaches the child's offset and size: the panel's corner is now (840,
    // 310), the offset counts as (-5, 5) and the child is 20 wide, so it starts at 835 - 20 = 815.
    panel.scale = {0.5f, 0.5f}; // about its centre (740, 360)
    ui.layout();
    EXPECT_TRUE(test::rectNear(panel.rect(), (Rect{640, 310, 200, 100})));
    EXPECT_TRUE(test::rectNear(close.rect(), (Rect{815, 315, 20, 20})));
}

TEST_F(LayoutTest, AlphaMultipliesDownTheTreeAndObjectsWithoutWidgetsPassTheirParentOn) {
    Sprite& panel = add<Sprite>("Panel", {0, 0}, {400, 200});
    panel.color.a = 0.5f;
    // This object has no widget, so the icon is placed in the panel's rectangle, whose top left
    // corner is (440, 260), and takes on the panel's alpha: 0.5 * 0.5 = 0.25.
    eng::GameObject& group = engine.scene().createObject("Group", &panel.transform());
    Sprite& icon = add<Sprite>("Icon", {0, 0}, {20, 20}, &group);
    icon.anchor = Anchor::TopLeft;
    icon.pivot = {0, 0};
    icon.color.a = 0.5f;
    ui.layout();
    EXPECT_FLOAT_EQ(icon.drawAlpha(), 0.25f);
    EXPECT_TRUE(test::rectNear(icon.rect(), (Rect{440, 260, 20, 20})));
}

TEST_F(LayoutTest, ClippingParentsCutTheirChildrensHits) {
    Sprite& frame = add<Sprite>("Frame", {0, 0}, {200, 100});
    frame.clipChildren = true;
    // The child spans 340 to 940 across and the frame 540 to 740. The clip rectangle checked below
    // is the frame's whole rectangle, not its overlap with the child.
    Sprite& wide = add<Sprite>("Wide", {0, 0}, {600, 50}, &frame.gameObject());
    wide.blocksPointer = true;
    EXPECT_EQ(ui.widgetAt({640, 360}), &wide);
    EXPECT_EQ(ui.widgetAt({900, 360}), nullptr); // inside the child, outside the frame
    EXPECT_TRUE(test::rectNear(wide.clipRect(), (Rect{540, 310, 200, 100})));
}

TEST_F(LayoutTest, RootsDrawByDepthThenByTheOrderTheyCameIn) {
    auto& overlay = engine.scene().createObject("Overlay").addComponent<UiRoot>();
    Sprite& menu = add<Sprite>("Menu", {0, 0}, {100, 100});
    Sprite& fader = add<Sprite>("Fader", {0, 0}, {100, 100}, &overlay.gameObject());
    fader.blocksPointer = menu.blocksPointer = true;
    EXPECT_EQ(ui.widgetAt({640, 360}), &fader);
    // Depth goes before the order of arrival, so the older root now lies on top.
    root.depth = 1;
    EXPECT_EQ(ui.widgetAt({640, 360}), &menu);
    overlay.setEnabled(false);
    // Back to equal depth, where the overlay would win as before: Menu is hit now because a
    // disabled root takes no part.
    root.depth = 0;
    EXPECT_EQ(ui.widgetAt({640, 360}), &menu);
}

} // namespace

// A label 100 units wide at font size 20; the headless measure gives each letter half the font size.
struct FitCase {
    const char* name;
    const char* text;
    bool shrink;
    bool wrap;
    glm::vec2 window;
    // Expected font size in the root's units, before the window's scale: the same text gives 10 at
    // 1280 by 720 and at 2560 by 1440.
    float drawn;
};

class ShrinkToFit : public LayoutTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ShrinkToFit, ALineWiderThanItsLabelIsDrawnSmallerUntilItFits) {
    const FitCase& c = GetParam();
    ui.setScreenSize(c.window);
    Label& l = add<Label>("Title", {0, 0}, {100, 40});
    l.fontSize = 20.0f;
    l.shrinkToFit = c.shrink;
    l.wrap = c.wrap;
    l.setText(c.text);
    ui.layout();
    EXPECT_FLOAT_EQ(l.drawnFontSize(), c.drawn);
}

// Twenty letters at size 20 measure 20 * 10 = 200 units, twice the label's width, so the size
// halves to 10. Ten letters measure exactly 100 and stay at 20. With wrapping the longest word
// counts, not the whole text: two words of ten letters each fit on a line of their own.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShrinkToFit,
    ::testing::Values(
        FitCase{"fits as it is", "abcd", true, false, {1280, 720}, 20.0f},
        FitCase{"twice too wide", "abcdefghijklmnopqrst", true, false, {1280, 720}, 10.0f},
        FitCase{
            "twice too wide at twice the scale", "abcdefghijklmnopqrst", true, false, {2560, 1440}, 10.0f},
        FitCase{"exactly as wide", "abcdefghij", true, false, {1280, 720}, 20.0f},
        FitCase{"not asked to shrink", "abcdefghijklmnopqrst", false, false, {1280, 720}, 20.0f},
        FitCase{"wrapped words keep their size", "abcdefghij abcdefghij", true, true, {1280, 720}, 20.0f},
        FitCase{"a wrapped word too long for a line shrinks, never cut",
                "abcdefghijklmnopqrst",
                true,
                true,
                {1280, 720},
                10.0f}),
    [](const auto& info) { return test::caseName(info.param.name); });
