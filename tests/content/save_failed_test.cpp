// The question a window session asks when its last save fails: it says why, Retry (also Back and
// the focus) asks for another try, Quit anyway lets the game end, and each answer hides it.
#include "screens_fixture.h"

#include "ui/menu_save_failed.h"

namespace {

using Choice = game::Menu_SaveFailed::Choice;

class SaveFailed : public test::ScreensTest {};

TEST_F(SaveFailed, SaysWhyAndTakesRetryOrQuitAnyway) {
    toMenu();
    game::Menu_SaveFailed* question = game::Menu_SaveFailed::instance;
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(shown("GameBar/SaveFailed"));

    struct Case {
        const char* name;
        std::function<void()> answer;
        Choice choice;
    };
    const Case cases[] = {
        {"Retry", [&] { ASSERT_TRUE(click("GameBar/SaveFailed/Retry")); }, Choice::Retry},
        {"Back", [&] { pressBack(); }, Choice::Retry},
        {"Quit anyway", [&] { ASSERT_TRUE(click("GameBar/SaveFailed/QuitAnyway")); }, Choice::QuitAnyway},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        question->Show("cannot save preferences to prefs.sqlite3: database is locked");
        frame();
        ASSERT_TRUE(shown("GameBar/SaveFailed"));
        EXPECT_EQ(text("GameBar/SaveFailed/Title"), "Progress not saved");
        EXPECT_EQ(text("GameBar/SaveFailed/Reason"), "cannot save preferences to prefs.sqlite3: database is locked");
        EXPECT_EQ(question->choice(), Choice::None) << "each showing starts afresh";
        c.answer();
        frame();
        EXPECT_EQ(question->choice(), c.choice);
        EXPECT_FALSE(shown("GameBar/SaveFailed"));
    }
}

} // namespace
