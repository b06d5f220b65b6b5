// Help pages and one-time tips: paging with the buttons hidden at the ends, a fresh start on each
// opening, and tips that show once per profile.
#include "ui/menu_help.h"

#include "platform/input/ui_click.h"
#include "support/case_name.h"
#include "support/stored_record.h"
#include "support/ui_fixture.h"

#include <string>
#include <vector>

namespace {

using game::Menu_Help;

// Checks two separate helpers: a paged help panel and tips that appear once. The paging fixture
// builds a panel with a given number of pages and two buttons whose controls carry -1 or +1, and
// the tests look at the page number, the visible page and the visible buttons together. The tip
// fixture builds tips with counting templates, so a test can tell a new tip from a refused one,
// and compares the flags in the working record with those in the store.
class HelpTest : public test::UiTest {
protected:
    Menu_Help* help = nullptr;
    eng::GameObject* panelObject = nullptr;
    std::vector<eng::GameObject*> pages;
    eng::GameObject *back = nullptr, *forward = nullptr;

    void build(int pageCount) {
        eng::Scene::BuildBatch batch(scene());
        panelObject = &panel("Help");
        help = &panelObject->addComponent<Menu_Help>();
        for (int i = 0; i < pageCount; ++i) {
            pages.push_back(&panel(("Page" + std::to_string(i)).c_str(), panelObject));
            help->PageList.emplace_back(pages.back());
        }
        auto& b = button("Back", panelObject);
        b.offset = {-300.0f, 200.0f};
        auto& f = button("Forward", panelObject);
        f.offset = {300.0f, 200.0f};
        back = &b.gameObject();
        forward = &f.gameObject();
        for (auto [o, direct] : {std::pair{back, -1}, std::pair{forward, 1}}) {
            auto& control = o->addComponent<game::Menu_HelpControl>();
            control.m_Menu_Help = help;
            control.iListDirect = direct;
        }
        help->mButtons = {back, forward};
    }
    // Returns the index of the one visible page, -1 for none and -2 for several; once at -2 it
    // stays there. Visibility counts the parents, so a closed panel gives -1.
    int shownPage() const {
        int shown = -1;
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i]->activeInHierarchy())
                shown = shown == -1 ? static_cast<int>(i) : -2; // -2: more than one
        return shown;
    }
};

struct PagingCase {
    std::string name;
    int pages;
    std::vector<int> clicks; // +1 forward, -1 back, by the page's own buttons
    int page;
    bool backShown;
    bool forwardShown;
};

class Paging : public HelpTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, ShowsOnePageAndHidesTheButtonsAtTheEnds) {
    const PagingCase& c = GetParam();
    build(c.pages);
    frame();
    // Calls the panel directly, because a click on a hidden button is refused and could not try to
    // page past an end.
    for (int direct : c.clicks)
        help->SetPage(direct);
    EXPECT_EQ(help->iCurentPage, c.page);
    // Without pages the visible index is -1 while the page number is expected to be 1, so the two
    // are compared only when a page exists.
    if (c.pages > 0) {
        EXPECT_EQ(shownPage(), c.page);
    }
    EXPECT_EQ(back->activeInHierarchy(), c.backShown);
    EXPECT_EQ(forward->activeInHierarchy(), c.forwardShown);
}

// With three pages, 1, 1, -1 goes 0, 1, 2, 1 and leaves both buttons; a third 1 stays on page 2. A
// single page is first and last at once, so neither button shows.
INSTANTIATE_TEST_SUITE_P(Cases, Paging,
                         ::testing::Values(PagingCase{"three pages opened", 3, {}, 0, false, true},
                                           PagingCase{"forward once", 3, {1}, 1, true, true},
                                           PagingCase{"forward to the last", 3, {1, 1}, 2, true, false},
                                           PagingCase{"forward past the last", 3, {1, 1, 1}, 2, true, false},
                                           PagingCase{"back on the first", 3, {-1}, 0, false, true},
                                           PagingCase{"forward and back", 3, {1, 1, -1}, 1, true, true},
                                           PagingCase{"one page", 1, {1}, 0, false, false},
                                           PagingCase{"no pages", 0, {1, -1}, 1, false, false}),
                         [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(HelpTest, TheButtonsPageAndReopeningStartsOnTheFirstPage) {
    build(3);
    frame();
    ASSERT_TRUE(eng::ui::click(engine, "Ui/Help/Forward"));
    ASSERT_TRUE(eng::ui::click(engine, "Ui/Help/Forward"));
    EXPECT_EQ(shownPage(), 2);
    EXPECT_FALSE(eng::ui::click(engine, "Ui/Help/Forward")) << "hidden on the last page";
    // Closed on page 2 and opened again without a frame between, so the reset to page 0 has to
    // happen in the activation itself.
    panelObject->setActive(false);
    panelObject->setActive(true);
    EXPECT_EQ(shownPage(), 0);
    EXPECT_FALSE(back->activeInHierarchy());
    EXPECT_TRUE(forward->activeInHierarchy());
}

// --- Tips ---------------------------------------------------------------------------------------

class TipsTest : public test::UiTest {
protected:
    eng::GameObject* parent = nullptr;
    int made = 0;

    // Makes a tip under the root, while its templates build under one shared parent created by the
    // first call. The number of templates matters: four reach HELPFUL_04, three leave HELPFUL_06
    // without one.
    game::Menu_Helpful& tip(game::enum_Helpful which, int templates = 4) {
        eng::Scene::BuildBatch batch(scene());
        if (!parent)
            parent = &panel("Tips");
        auto& h = scene().createObject("Tip", &root->transform()).addComponent<game::Menu_Helpful>();
        h.m_HelpfulParent = parent;
        h.en_Helpful = which;
        for (int i = 0; i < templates; ++i)
            h.m_HelpfulTemplate.emplace_back(
                [this, i](eng::Scene& s, eng::GameObject& under) -> eng::GameObject& {
                    ++made;
                    return s.createObject(("Tip" + std::to_string(i)).c_str(), &under.transform());
                });
        return h;
    }
    static game::structPlayerData storedRecord() { return test::storedPlayerRecord(); }
};

TEST_F(TipsTest, ATipShowsOnceAndItsFlagIsStoredWithTheNextSave) {
    auto& first = tip(game::enum_Helpful::HELPFUL_03);
    frame();
    EXPECT_EQ(first.SetHelpful(), 1);
    ASSERT_NE(first.m_CurentHelpful.get(), nullptr);
    EXPECT_EQ(first.m_CurentHelpful->transform().parent(), &parent->transform());
    EXPECT_EQ(game::ProFile::str_PlayerData.iShowHelpful_03, 1);
    EXPECT_EQ(first.SetHelpful(), 0) << "shown once";
    EXPECT_EQ(made, 1);
    EXPECT_NE(first.m_CurentHelpful.get(), nullptr) << "the tip shown stays";
    EXPECT_EQ(storedRecord().iShowHelpful_03, 0) << "not saved by the tip itself";

    // A new tip object after the round trip has shown nothing itself, so its refusal can only come
    // from the flag that was saved and loaded.
    game::ProFile::SaveCurentPlayer();
    game::ProFile::SaveProFile();
    game::ProFile::LoadProFile();
    game::ProFile::LoadCurentPlayer(); // a relaunch
    EXPECT_EQ(tip(game::enum_Helpful::HELPFUL_03).SetHelpful(), 0);
    EXPECT_EQ(tip(game::enum_Helpful::HELPFUL_04).SetHelpful(), 1) << "each tip has its own flag";
    EXPECT_EQ(made, 2);
}

TEST_F(TipsTest, ATipWithoutATemplateIsSkippedAndKeepsItsFlag) {
    auto& h = tip(game::enum_Helpful::HELPFUL_06, 3);
    frame();
    EXPECT_EQ(h.SetHelpful(), 0);
    EXPECT_EQ(h.SetHelpful(), 0);
    // Refusing must leave the flag at 0; setting it would lose the tip for good, because a set
    // flag blocks the showing.
    EXPECT_EQ(game::ProFile::str_PlayerData.iShowHelpful_06, 0) << "still to be shown";
    EXPECT_EQ(made, 0);
}

struct FlagCase {
    int tip;
    std::int32_t game::structPlayerData::*field;
};

class TipFlags : public TipsTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(TipFlags, EachTipUsesItsOwnFlag) {
    const FlagCase& c = GetParam();
    // Addresses are compared, not values: two flags that both hold 0 would look equal, and the
    // result must point into the live record.
    EXPECT_EQ(game::helpfulFlag(c.tip), &(game::ProFile::str_PlayerData.*c.field));
}

// The argument counts from 0 and the field names from 1, so 4 belongs to iShowHelpful_05; 0 and 9
// are the two ends.
INSTANTIATE_TEST_SUITE_P(Cases, TipFlags,
                         ::testing::Values(FlagCase{0, &game::structPlayerData::iShowHelpful_01},
                                           FlagCase{4, &game::structPlayerData::iShowHelpful_05},
                                           FlagCase{8, &game::structPlayerData::iShowHelpful_09},
                                           FlagCase{9, &game::structPlayerData::iShowHelpful_10}));

TEST(TipFlagsOutside, ValuesBeyondTheTenFlagsHaveNone) {
    EXPECT_EQ(game::helpfulFlag(-1), nullptr);
    EXPECT_EQ(game::helpfulFlag(10), nullptr);
}

} // namespace
