/*
 * Checks the list of draw commands that the toolkit builds from a small widget tree: their order,
 * placement, colours and text. The fixture sets up the tree with unusual looks, and each test
 * changes a little of it before calling buildDrawList. Commands carry the id of the widget they
 * came from, which is how the tests tell them apart.
 */
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

#include "support/allocation_counter.h"
#include "ui_fixture.h"

namespace {

using namespace eng::ui;
using Kind = DrawCommand::Kind;

class DrawListTest : public test::UiFixture {
protected:
    // A panel with a title and a button carrying its caption; a cover sprite of a higher depth.
    Sprite& panel = add<Sprite>("Panel", {0, 0}, {400, 300});
    Label& title = add<Label>("Title", {0, -100}, {400, 60}, &panel.gameObject());
    Button& play = add<Button>("Play", {0, 60}, {200, 80}, &panel.gameObject());
    Label& caption = add<Label>("Caption", {0, 0}, {200, 80}, &play.gameObject());
    Sprite& badge = add<Sprite>("Badge", {300, 0}, {50, 50});

    // The panel's alpha of 0.5 is chosen to be visible in its children's commands.
    DrawListTest() {
        panel.color = {0.2f, 0.3f, 0.4f, 0.5f};
        panel.cornerRadius = 400; // more than the rectangle allows
        title.setText("Boost Run");
        title.fontSize = 40;
        title.effect = TextEffect::Shadow;
        caption.setText("Play");
        caption.align = TextAlign::Left;
        badge.depth = -1; // drawn before the panel, though it comes later
        badge.texture = 7;
    }
};

TEST_F(DrawListTest, ASmallTreeDrawsBackToFrontWithItsPlacementAndLooks) {
    // Siblings follow their depth, then their order, and a parent comes before its children: the
    // caption directly follows its button.
    const DrawList& list = ui.buildDrawList();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].source, badge.id());
    EXPECT_EQ(list[0].texture, 7u);
    EXPECT_EQ(list[1].source, panel.id());
    EXPECT_EQ(list[2].source, title.id());
    EXPECT_EQ(list[3].source, play.id());
    EXPECT_EQ(list[4].source, caption.id());

    const DrawCommand& p = list[1];
    EXPECT_EQ(p.kind, Kind::Rect);
    EXPECT_TRUE(test::rectNear(p.rect, {440, 210, 400, 300}));
    // The radius is limited to half the shorter side, 300 / 2 = 150.
    EXPECT_FLOAT_EQ(p.cornerRadius, 150.0f);
    EXPECT_EQ(p.color, (Color{0.2f, 0.3f, 0.4f, 0.5f}));
    EXPECT_TRUE(test::rectNear(p.clip, {0, 0, 1280, 720}));

    const DrawCommand& t = list[2];
    EXPECT_EQ(t.kind, Kind::Text);
    EXPECT_EQ(t.text, "Boost Run");
    EXPECT_FLOAT_EQ(t.fontSize, 40.0f);
    EXPECT_EQ(t.align, TextAlign::Center);
    EXPECT_EQ(t.effect, TextEffect::Shadow);
    EXPECT_FLOAT_EQ(t.color.a, 0.5f); // the panel's alpha reaches its children
    EXPECT_FLOAT_EQ(t.effectColor.a, 0.3f);
    EXPECT_TRUE(test::rectNear(t.rect, {440, 240, 400, 40})); // one line centred in 230..290

    EXPECT_EQ(list[4].text, "Play");
    EXPECT_EQ(list[4].align, TextAlign::Left);
}

TEST_F(DrawListTest, TheFontFollowsTheWindowScaleAndWrappedTextGivesOneRunPerLine) {
    // The window is twice the reference size, so a font of 40 units is drawn at 80 pixels while
    // line breaks stay where they were.
    ui.setScreenSize({2560, 1440});
    title.setText("one two three four");
    title.wrap = true;
    // A glyph is half the font size wide, 20 units. "one two three" would need 13 glyphs and
    // breaks, while "three four" needs exactly 10 and fits.
    title.size = {200, 200}; // 10 glyphs of 40 units a line
    const DrawList& list = ui.buildDrawList();
    std::vector<std::string> lines;
    for (const DrawCommand& c : list.commands())
        if (c.source == title.id()) {
            lines.push_back(c.text);
            EXPECT_FLOAT_EQ(c.fontSize, 80.0f);
        }
    EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three four"}));
}

TEST_F(DrawListTest, InvisibleThingsDrawNothing) {
    play.gameObject().setActive(false); // with its caption
    title.setEnabled(false);            // just the title
    badge.color.a = 0.0f;               // fully faded out
    const DrawList& list = ui.buildDrawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].source, panel.id());
}

TEST_F(DrawListTest, ASteadyUiRebuildsItsListWithoutAllocating) {
    // The first builds let the buffers grow to their working size, so that the counted ones can
    // reuse them.
    ui.buildDrawList();
    ui.buildDrawList();
    long allocations = 0;
    {
        test::AllocationCounter counter;
        for (int i = 0; i < 10; ++i)
            ui.buildDrawList();
        caption.setText("Go"); // a shorter text fits the storage already there
        ui.buildDrawList();
        // The count is read before the scope closes, which keeps the checks below out of the
        // counted region.
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(ui.drawList().size(), 5u);
}

} // namespace
