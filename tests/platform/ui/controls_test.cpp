/*
 * Exercises the interactive widgets through the same toolkit the engine uses: pointer events go in
 * at window coordinates, and the tests read back values, change callbacks, rectangles and draw
 * commands. Widgets are placed by an offset from the centre of a 1280x720 window, so offset {0, 0}
 * means pixel (640, 360). Popup items are separate objects in the scene, which the tests look up
 * by path; after opening or closing a list some tests advance a frame before looking at them.
 */
#include "platform/ui/finder.h"
#include "platform/ui/label.h"
#include "platform/ui/popup_list.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

#include "ui_fixture.h"

#include <vector>

namespace {

using namespace eng::ui;

class ControlsTest : public test::UiFixture {};

TEST_F(ControlsTest, ToggleFlipsOnClickAndNotifiesOnlyChanges) {
    Toggle& t = add<Toggle>("Sound");
    std::vector<bool> changes;
    t.onChange.add([&](bool v) { changes.push_back(v); });
    // The two clicks give true and then false. The last setValue switches the toggle on with its
    // second argument false, which keeps the callback silent, so the final value is true although
    // the recorded changes end with false.
    click(ui, t);
    click(ui, t);
    t.setValue(false); // no change
    t.setValue(true, false);
    EXPECT_TRUE(t.value());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(ControlsTest, TogglesOfAGroupAreExclusiveEvenWhenHidden) {
    Toggle& easy = add<Toggle>("Easy", {-200, 0});
    Toggle& normal = add<Toggle>("Normal", {0, 0});
    Toggle& hard = add<Toggle>("Hard", {200, 0});
    Toggle& loose = add<Toggle>("Loose", {0, 200}); // not in the group
    for (Toggle* t : {&easy, &normal, &hard})
        t->group = 1;
    // Order matters in this record: the member being switched off reports before the one that
    // replaces it, as in Easy- before Hard+.
    std::vector<std::string> changes;
    // The pointer t is captured by value because the loop variable changes with each pass, while
    // the list is shared by reference.
    for (Toggle* t : {&easy, &normal, &hard, &loose})
        t->onChange.add(
            [&changes, t](bool v) { changes.push_back(t->gameObject().name() + (v ? "+" : "-")); });
    loose.setValue(true);
    easy.setValue(true);
    hard.gameObject().setActive(false);
    hard.setValue(true); // a hidden member still switches the others off
    hard.gameObject().setActive(true);
    click(ui, normal);
    click(ui, normal); // clicking the one that is on keeps it on
    EXPECT_EQ(changes, (std::vector<std::string>{"Loose+", "Easy+", "Easy-", "Hard+", "Hard-", "Normal+"}));
    EXPECT_TRUE(normal.value());
    EXPECT_TRUE(loose.value());
}

TEST_F(ControlsTest, SliderFollowsTheDraggingPointerAndClampsBeyondItsEnds) {
    Slider& s = add<Slider>("Volume", {0, 0}, {400, 40}); // x from 440 to 840
    std::vector<float> changes;
    s.onChange.add([&](float v) { changes.push_back(v); });
    // The press alone already sets the value: (540 - 440) / 400 = 0.25. The moves give 300 / 400 =
    // 0.75 and then a position past the right end, which is held at 1.
    ui.pointerDown(0, {540, 360});
    ui.pointerMove(0, {740, 300}); // off its height: dragging goes on
    ui.pointerMove(0, {2000, 360});
    ui.pointerUp(0, {2000, 360});
    ui.pointerMove(0, {440, 360}); // a move without a press changes nothing
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    EXPECT_FALSE(s.dragging());
}

TEST_F(ControlsTest, SliderStepsSnapEveryValue) {
    Slider& s = add<Slider>("Steps", {0, 0}, {400, 40});
    // Five steps lie 0.25 apart and a position goes to the nearest one: 0.1 is below the midpoint
    // 0.125 and gives 0, 0.13 is above it and gives 0.25, and 0.6 is nearer to 0.5 than to 0.75.
    s.steps = 5; // 0, .25, .5, .75, 1
    struct Case {
        float x;
        float value;
    };
    for (const Case& c : {Case{440 + 400 * 0.1f, 0.0f}, Case{440 + 400 * 0.13f, 0.25f},
                          Case{440 + 400 * 0.6f, 0.5f}, Case{440 + 400 * 0.9f, 1.0f}}) {
        ui.pointerDown(0, {c.x, 360});
        ui.pointerUp(0, {c.x, 360});
        EXPECT_FLOAT_EQ(s.value(), c.value) << c.x;
    }
    // Values set from code snap as well, 0.7 to 0.75. NaN is refused and leaves the earlier value
    // standing.
    s.setValue(0.7f);
    EXPECT_FLOAT_EQ(s.value(), 0.75f);
    s.setValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s.value(), 0.75f);
}

TEST_F(ControlsTest, PopupListOpensAboveEverythingAndSelectsTheClickedItem) {
    // The field covers y 130 to 190. With rows as high as the field, the second item falls on 250
    // to 310, exactly where the sibling called Later sits, so both compete for the same click.
    PopupList& p = add<PopupList>("Resolution", {0, -200}, {300, 60});
    p.items = {"1280x720", "1920x1080", "2560x1440"};
    ASSERT_TRUE(p.setSelectedIndex(0, false));
    Button& later = add<Button>("Later", {0, -80}, {300, 60}); // a sibling below it, later in order
    int laterClicks = 0;
    later.onClick.add([&] { ++laterClicks; });
    std::vector<int> changes;
    p.onChange.add([&](int i) { changes.push_back(i); });

    ASSERT_TRUE(click(ui, p));
    ASSERT_TRUE(p.isOpen());
    // Every item is drawn, after (above) the later sibling.
    std::vector<std::string> texts;
    // Texts are collected once the sibling has been drawn. This leaves out the value text in the
    // closed field, which comes earlier, and proves that the items lie on top.
    bool laterDrawn = false;
    for (const DrawCommand& c : ui.buildDrawList().commands()) {
        laterDrawn = laterDrawn || c.source == later.id();
        if (c.kind == DrawCommand::Kind::Text && laterDrawn)
            texts.push_back(c.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"1280x720", "1920x1080", "2560x1440"}));
    // The second item lies over the later sibling and takes the click.
    auto* item = find<Button>(engine.scene(), "Root/Resolution.List/Item1");
    // Stops the test here, because the item is dereferenced for the click below.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(labelText(engine.scene(), "Root/Resolution.List/Item1/Label"), "1920x1080");
    ASSERT_TRUE(click(ui, *item));
    EXPECT_EQ(changes, (std::vector<int>{1}));
    EXPECT_EQ(p.value(), "1920x1080");
    EXPECT_FALSE(p.isOpen());
    EXPECT_EQ(laterClicks, 0);
    // The list counts as closed at once, but its objects are checked for removal after a frame has
    // passed.
    frames(1);
    EXPECT_EQ(engine.scene().findObject("Resolution.List"), nullptr);
}

TEST_F(ControlsTest, PopupListClosesOnAClickBesideItAndWhenHidden) {
    PopupList& p = add<PopupList>("Difficulty", {0, 0}, {300, 60});
    p.items = {"Easy", "Hard"};
    std::vector<int> changes;
    p.onChange.add([&](int i) { changes.push_back(i); });
    click(ui, p);
    // The field spans 490 to 790 by 330 to 390, so (50, 50) hits neither it nor its list. Closing
    // this way must not select anything, which is why the index is still -1 at the end.
    ui.pointerDown(0, {50, 50});
    ui.pointerUp(0, {50, 50});
    EXPECT_FALSE(p.isOpen());
    click(ui, p);
    ASSERT_TRUE(p.isOpen());
    p.gameObject().setActive(false);
    EXPECT_FALSE(p.isOpen());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(p.selectedIndex(), -1);
    EXPECT_EQ(p.value(), "");
}

TEST_F(ControlsTest, PopupListOpensUpwardsWithoutRoomBelow) {
    PopupList& p = add<PopupList>("Low", {0, 300}, {300, 60}); // y from 630 to 690
    p.items = {"A", "B"};
    // Two rows of 60 need 120 units, but only 30 remain between the field's bottom at 690 and the
    // window's at 720. The list therefore ends at the field's top, 630, and begins at 510, with
    // the first item still uppermost.
    p.open();
    frames(1);
    auto* first = find<Button>(engine.scene(), "Root/Low.List/Item0");
    ASSERT_NE(first, nullptr);
    ui.layout();
    EXPECT_TRUE(test::rectNear(first->rect(), (Rect{490, 510, 300, 60})));
}

TEST_F(ControlsTest, PopupListSelectionByValueAndIndexRefusesUnknownEntries) {
    PopupList& p = add<PopupList>("List");
    p.items = {"a", "b", "b"};
    EXPECT_TRUE(p.setValue("b"));
    EXPECT_EQ(p.selectedIndex(), 1); // the first equal item
    EXPECT_FALSE(p.setValue("c"));
    // Index 3 is one past the last item. A refused call, -1 included, leaves the former selection
    // in place.
    EXPECT_FALSE(p.setSelectedIndex(3));
    EXPECT_FALSE(p.setSelectedIndex(-1));
    EXPECT_EQ(p.selectedIndex(), 1);
}

TEST_F(ControlsTest, ProgressBarFillsFromItsEdge) {
    ProgressBar& bar = add<ProgressBar>("Boost", {0, 0}, {400, 40}); // 440..840 x 340..380
    struct Case {
        FillDirection direction;
        float value;
        Rect fill;
    };
    // A quarter of the 400 width is 100, measured from the edge the bar fills from: right to left
    // it starts at 840 - 100 = 740. Vertical fills take half of the 40 height. Values outside 0 to
    // 1 are held at the ends, so -1 gives a fill of zero width.
    for (const Case& c : {Case{FillDirection::LeftToRight, 0.25f, {440, 340, 100, 40}},
                          Case{FillDirection::RightToLeft, 0.25f, {740, 340, 100, 40}},
                          Case{FillDirection::TopToBottom, 0.5f, {440, 340, 400, 20}},
                          Case{FillDirection::BottomToTop, 0.5f, {440, 360, 400, 20}},
                          Case{FillDirection::LeftToRight, 1.5f, {440, 340, 400, 40}},
                          Case{FillDirection::LeftToRight, -1.0f, {440, 340, 0, 40}}}) {
        bar.direction = c.direction;
        bar.setValue(c.value);
        ui.layout();
        EXPECT_TRUE(test::rectNear(bar.fillRect(), c.fill))
            << static_cast<int>(c.direction) << " " << c.value;
    }
}

TEST_F(ControlsTest, AnEmptyProgressBarDrawsOnlyItsBackground) {
    ProgressBar& bar = add<ProgressBar>("Bar", {0, 0}, {400, 40});
    bar.setValue(0.0f);
    // At zero the fill command is left out altogether instead of being drawn with no width, so the
    // list has one entry.
    EXPECT_EQ(ui.buildDrawList().size(), 1u);
    bar.setValue(0.5f);
    const DrawList& list = ui.buildDrawList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].rect, (Rect{440, 340, 200, 40}));
    EXPECT_EQ(list[1].color, bar.foregroundColor);
}

} // namespace

namespace {

// The texts the popup itself draws: its value, and the items while open.
std::vector<std::string> popupTexts(eng::ui::Toolkit& ui, const eng::ui::PopupList& p) {
    // Filtering by the popup's own id leaves out text that other widgets draw, such as separate
    // labels.
    std::vector<std::string> texts;
    for (const eng::ui::DrawCommand& c : ui.buildDrawList().commands())
        if (c.kind == eng::ui::DrawCommand::Kind::Text && c.source == p.id())
            texts.push_back(c.text);
    return texts;
}

TEST_F(ControlsTest, APopupListThatLeavesItsValueToALabelDrawsOnlyItsItems) {
    PopupList& shown = add<PopupList>("Shown", {0, -200}, {300, 60});
    PopupList& quiet = add<PopupList>("Quiet", {0, 200}, {300, 60});
    for (PopupList* p : {&shown, &quiet}) {
        p->items = {"Easy", "Hard"};
        ASSERT_TRUE(p->setSelectedIndex(1, false));
    }
    // The selection itself is untouched; the popup just stops drawing it, so that another label
    // can show it.
    quiet.showValue = false;
    EXPECT_EQ(popupTexts(ui, shown), (std::vector<std::string>{"Hard"}));
    EXPECT_TRUE(popupTexts(ui, quiet).empty());
    ASSERT_TRUE(click(ui, quiet));
    ASSERT_TRUE(quiet.isOpen());
    EXPECT_EQ(labelText(engine.scene(), "Root/Quiet.List/Item0/Label"), "Easy") << "the items still show";
}

} // namespace
