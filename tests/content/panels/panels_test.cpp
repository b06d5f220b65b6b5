// The buttons the panels share: an opener remembers the panel it closes in the back-stack slot it is
// given, and a side panel's Back, clicked or reached by the Back key, brings that panel back.
#include "content/panels/panels.h"

#include "content/ui_kit.h"
#include "platform/ui/finder.h"
#include "support/ui_fixture.h"

#include <vector>

namespace {

using content::panels::closeButton;
using content::panels::opener;
using content::panels::PanelContext;
using game::enumMemoryPanel;

// Builds a small UI of a menu, a side panel and a button that leads from one to the other, then
// clicks through it and watches the bar's two back-stack slots. build() creates the panels for a
// given slot choice and must run before openSide(), which uses the pointers it sets. openSide()
// fills both slots with a third panel and clicks the opener. From there the parameterised test
// checks what the slots hold, and the other test goes back by click and by key.
class SharedButtons : public test::UiTest {
protected:
    std::vector<content::VehicleEntry> vehicles;
    game::GameBarManager* bar = nullptr;
    game::Menu_BackKey* back = nullptr;
    eng::GameObject* menu = nullptr;
    eng::GameObject* side = nullptr;
    eng::GameObject* earlier = nullptr; // a panel an earlier opener left in both slots
    eng::ui::Button* open = nullptr;

    void build(enumMemoryPanel remember) {
        eng::Scene::BuildBatch batch(scene());
        bar = &root->addComponent<game::GameBarManager>();
        back = &root->addComponent<game::Menu_BackKey>();
        PanelContext s{.scene = scene(), .root = *root, .bar = *bar, .back = *back, .vehicles = vehicles};
        menu = &content::kit::panel(*root, {.name = "Menu"}).gameObject();
        open = &content::kit::button(*menu, {.name = "Open", .size = {200.0f, 80.0f}});
        side = &content::kit::panel(*root, {.name = "Side", .depth = 1}).gameObject();
        closeButton(s, *side, {0.0f, 120.0f});
        side->setActive(false);
        earlier = &content::kit::panel(*root, {.name = "Earlier"}).gameObject();
        earlier->setActive(false);
        opener(open->gameObject(), {.open = side, .close = menu, .remember = remember});
    }
    void openSide() {
        frame();
        // Both slots start with a real panel, so the three outcomes can be told apart after the
        // click: still the earlier panel, replaced by the menu, or emptied to null.
        bar->RootPanel_FerstLevel = earlier;
        bar->RootPanel_SecondLevel = earlier;
        ASSERT_TRUE(eng::ui::click(engine.ui(), *open));
        frame();
        ASSERT_TRUE(side->activeInHierarchy());
        ASSERT_FALSE(menu->activeInHierarchy());
    }
};

// What a back-stack slot holds after the click.
enum class Holds { Nothing, ClosedPanel, EarlierPanel };

struct SlotCase {
    enumMemoryPanel remember;
    Holds first;
    Holds second;
};

class OpenerSlots : public SharedButtons, public ::testing::WithParamInterface<SlotCase> {
protected:
    // The case table is made before the panels exist, so it names them by Holds, and the pointer
    // is looked up here after build(); Nothing becomes null.
    eng::GameObject* expected(Holds h) const {
        return h == Holds::ClosedPanel ? menu : h == Holds::EarlierPanel ? earlier : nullptr;
    }
};

TEST_P(OpenerSlots, RememberTheClosedPanelInTheSlotTheyAreGiven) {
    const SlotCase& c = GetParam();
    build(c.remember);
    openSide();
    EXPECT_EQ(bar->RootPanel_FerstLevel.get(), expected(c.first));
    EXPECT_EQ(bar->RootPanel_SecondLevel.get(), expected(c.second));
    if (c.remember != enumMemoryPanel::PANEL_MEMORY_LEVEL_NONE) {
        EXPECT_EQ(bar->en_MemoryPanel, c.remember);
    }
}

// Since openSide() puts the earlier panel in both slots, Nothing twice means that an opener
// without a memory level clears them. The other two levels each write their own slot and leave the
// other one alone.
INSTANTIATE_TEST_SUITE_P(
    Panels, OpenerSlots,
    ::testing::Values(
        SlotCase{enumMemoryPanel::PANEL_MEMORY_LEVEL_NONE, Holds::Nothing, Holds::Nothing},
        SlotCase{enumMemoryPanel::PANEL_MEMORY_LEVEL_01, Holds::ClosedPanel, Holds::EarlierPanel},
        SlotCase{enumMemoryPanel::PANEL_MEMORY_LEVEL_02, Holds::EarlierPanel, Holds::ClosedPanel}),
    [](const auto& info) { return "memory_" + std::to_string(static_cast<int>(info.param.remember)); });

TEST_F(SharedButtons, BackClickedOrByTheBackKeyClosesTheSidePanelAndBringsBackWhatItCovered) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Back key" : "click");
        // bar is null only in the first round. The second round reuses the same panels, so going
        // back must leave them ready to be opened again.
        if (!bar)
            build(enumMemoryPanel::PANEL_MEMORY_LEVEL_02);
        openSide();
        auto* close = eng::ui::find<eng::ui::Button>(scene(), "Ui/Side/Back");
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->mainControl) << "Enter on a fresh side panel goes back";
        if (byKey)
            EXPECT_TRUE(back->GoBack());
        else
            EXPECT_TRUE(eng::ui::click(engine.ui(), *close));
        frame();
        EXPECT_FALSE(side->activeInHierarchy());
        EXPECT_TRUE(menu->activeInHierarchy());
        EXPECT_EQ(bar->RootPanel_SecondLevel.get(), nullptr) << "the slot is used up";
        EXPECT_EQ(bar->RootPanel_FerstLevel.get(), earlier) << "the other slot is kept";
    }
}

} // namespace
