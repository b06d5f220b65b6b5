// The widget kit of the screens: labels by key or by text, captions that stay inside their buttons,
// cards and backdrops that keep pointers from what lies beneath, and stat tiles.
#include "content/ui_kit.h"

#include "platform/ui/finder.h"
#include "platform/ui/localisation.h"
#include "platform/ui/toolkit.h"
#include "support/case_name.h"
#include "support/ui_fixture.h"

#include <string>

namespace {

namespace kit = content::kit;

class UiKit : public test::UiTest {};

// With key set, key wins over text; text counts only while key is null.
struct LabelCase {
    const char* name;
    const char* key;
    const char* text;
    const char* shownInEnglish;
    const char* shownInGerman; // a keyed label follows a change of language; a plain text stays
};

class UiKitLabels : public UiKit, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(UiKitLabels, ShowTheirKeysTextInTheCurrentLanguageOrTheirTextAsItIs) {
    const LabelCase& c = GetParam();
    {
        // The inner braces end the batch before the first frame, so the label is read only after
        // its build scope has closed.
        eng::Scene::BuildBatch batch(scene());
        kit::label(*root, {.name = "Line", .key = c.key, .text = c.text, .size = {300.0f, 50.0f}});
    }
    frame();
    EXPECT_EQ(eng::ui::labelText(scene(), "Ui/Line"), c.shownInEnglish);
    // The label is not rebuilt after the switch: the same widget must pick up the new language by
    // itself. The assert keeps a failed switch from looking like a label that did not follow.
    ASSERT_TRUE(engine.localisation().setLanguage("DE"));
    frame();
    EXPECT_EQ(eng::ui::labelText(scene(), "Ui/Line"), c.shownInGerman);
}

// The cases cross key and text: with both given, "321" must not appear in either language, and
// with neither the label is empty rather than an error.
INSTANTIATE_TEST_SUITE_P(Defs, UiKitLabels,
                         ::testing::Values(LabelCase{"Key", "play", "", "Play", "Spielen"},
                                           LabelCase{"Text", nullptr, "321", "321", "321"},
                                           LabelCase{"KeyOverText", "play", "321", "Play", "Spielen"},
                                           LabelCase{"Neither", nullptr, "", "", ""}),
                         [](const auto& info) { return test::caseName(info.param.name); });

struct CaptionCase {
    const char* name;
    const char* text;
    bool shrinks;
};

class UiKitCaptions : public UiKit, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(UiKitCaptions, FillTheirButtonAndShrinkALongWordToStayInside) {
    const CaptionCase& c = GetParam();
    // Set inside the batch's scope and read after it, since the button's rect has no meaning until
    // layout has run.
    eng::ui::Button* b = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        b = &kit::button(*root, {.name = "Go", .text = c.text, .size = {150.0f, 72.0f}});
    }
    // Layout is called directly on a fixed screen size, so the rects can be compared exactly
    // without running a frame.
    engine.ui().setScreenSize({1280.0f, 720.0f});
    engine.ui().layout();
    const auto* caption = eng::ui::find<eng::ui::Label>(scene(), "Ui/Go/Label");
    ASSERT_NE(caption, nullptr);
    ASSERT_FALSE(b->rect().empty()) << "laid out";
    EXPECT_EQ(caption->text(), c.text);
    // The full height, and a quarter of the height kept free at each round end.
    EXPECT_EQ(caption->rect().min(), b->rect().min() + glm::vec2(18.0f, 0.0f));
    EXPECT_EQ(caption->rect().max(), b->rect().max() - glm::vec2(18.0f, 0.0f));
    // A 72 high button keeps 72 / 4 = 18 free at each end, which leaves 150 - 36 = 114 for the
    // caption. The long word's 26 letters would get about 4.4 each, so it has to go below the
    // usual 38, while "Go" must stay at exactly 38.
    if (c.shrinks)
        EXPECT_LT(caption->drawnFontSize(), 38.0f);
    else
        EXPECT_FLOAT_EQ(caption->drawnFontSize(), 38.0f);
}

INSTANTIATE_TEST_SUITE_P(Defs, UiKitCaptions,
                         ::testing::Values(CaptionCase{"Short", "Go", false},
                                           CaptionCase{"Long", "Geschwindigkeitsbegrenzung", true}),
                         [](const auto& info) { return test::caseName(info.param.name); });

struct CoverCase {
    const char* name;
    bool backdrop;
    glm::vec2 beneathAt; // a button on the layer beneath the panel
    bool beneathReached;
};

class UiKitCovers : public UiKit, public ::testing::WithParamInterface<CoverCase> {};

// The card is made after the button on it: it goes behind its siblings all the same.
TEST_P(UiKitCovers, ACardAndABackdropTakeThePointersOfWhatLiesBeneath) {
    const CoverCase& c = GetParam();
    eng::ui::Button* beneath = nullptr;
    eng::ui::Button* onCard = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        // Beneath and OnCard are both 80 high and lie 100 apart in y, so they do not overlap. When
        // Beneath is not reached, it is the card or the backdrop that stopped the click, not the
        // other button.
        beneath = &kit::button(*root, {.name = "Beneath", .at = c.beneathAt, .size = {100.0f, 80.0f}});
        eng::GameObject& modal = kit::panel(*root, {.name = "Modal", .depth = 5}).gameObject();
        if (c.backdrop)
            kit::backdrop(modal);
        onCard = &kit::button(modal, {.name = "OnCard", .at = {0.0f, 100.0f}, .size = {200.0f, 80.0f}});
        kit::card(modal, {.size = {400.0f, 300.0f}});
    }
    frame();
    // This click guards the other direction: a card or backdrop that blocks what lies beneath must
    // still let its own sibling be pressed.
    EXPECT_TRUE(eng::ui::click(engine.ui(), *onCard));
    EXPECT_EQ(eng::ui::click(engine.ui(), *beneath), c.beneathReached);
}

// A shift of 400 is the card's whole width, so the 100 wide button there lies clear of it. The
// last two cases use that same spot, and only the backdrop changes the result.
INSTANTIATE_TEST_SUITE_P(Defs, UiKitCovers,
                         ::testing::Values(CoverCase{"UnderTheCard", false, {0.0f, 0.0f}, false},
                                           CoverCase{"BesideTheCard", false, {400.0f, 0.0f}, true},
                                           CoverCase{"UnderTheBackdrop", true, {400.0f, 0.0f}, false}),
                         [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(UiKit, AStatTileGivesItsNumberWhichSitsUnderItsCaption) {
    eng::ui::Label* value = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        // The call hands back the number's label, not the tile, so a screen can write the number
        // straight into it. The caption comes from the key.
        value = &kit::statTile(*root, {.name = "Best", .key = "best", .size = {180.0f, 100.0f}});
    }
    value->setText("321");
    engine.ui().setScreenSize({1280.0f, 720.0f});
    engine.ui().layout();
    EXPECT_EQ(eng::ui::labelText(scene(), "Ui/Best/Value"), "321");
    EXPECT_EQ(eng::ui::labelText(scene(), "Ui/Best/Caption"), "Best");
    const auto* caption = eng::ui::find<eng::ui::Label>(scene(), "Ui/Best/Caption");
    ASSERT_NE(caption, nullptr);
    ASSERT_FALSE(value->rect().empty()) << "laid out";
    // Here y grows downwards: the caption's max is its lower edge and the number's min its upper
    // one. The added 1 lets the two touch or overlap by less than one unit.
    EXPECT_LT(caption->rect().max().y, value->rect().min().y + 1.0f) << "the caption over the number";
}

} // namespace
