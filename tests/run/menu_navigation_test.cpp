// The panel buttons clicked through the toolkit: the back-stack slots, pause by time scale, leaving
// for the menu scene, starting a run, the press-and-hold area, quitting and the web link.
#include "run/menu_navigation.h"

#include "audio/level_music.h"
#include "platform/ui/toolkit.h"
#include "run/level_handler.h"
#include "support/ui_fixture.h"
#include "ui/menu_gauges.h"

#include "platform/ui/finder.h"
#include "support/case_name.h"

#include <string>
#include <vector>

namespace {

using game::enumMemoryPanel;
using game::enumOpenPanel;
using game::GameBarManager;

// Gives each test a panel orchestrator with a working screen fader. The tests add panels and
// buttons, let a frame pass and then click through the toolkit, so a button's own event wiring is
// exercised along with its action.
class NavigationTest : public test::UiTest {
protected:
    GameBarManager* bar = nullptr;
    eng::GameObject* fadeIn = nullptr;

    NavigationTest() {
        eng::Scene::BuildBatch batch(scene());
        bar = &scene().createObject("GameBar").addComponent<GameBarManager>();
        eng::GameObject& faderObject = panel("Fader");
        auto& fader = faderObject.addComponent<game::Menu_ScreenFader>();
        fader.m_FadeOut = &panel("FadeOut", &faderObject);
        fadeIn = &panel("FadeIn", &faderObject);
        // This link tells the fader that the screen is covered. Without it the 0.1 second tween
        // would end unnoticed and the scene change waiting for it would not happen.
        quietTween<eng::ui::TweenAlpha>(*fadeIn, 0.1f).onFinished.add([&fader] { fader.FadeInFinished(); });
        fader.m_FadeIn = fadeIn;
        bar->m_ScreenFader = &faderObject;
    }

    // A button with an open-panel action, placed on its own so clicks reach it.
    game::Menu_OpenPanel& opener(const char* name, eng::GameObject* open, eng::GameObject* close,
                                 enumOpenPanel kind, int memory) {
        // Either panel may be null: the pause button opens one without closing any, and the resume
        // button does the opposite.
        eng::Scene::BuildBatch batch(scene());
        auto& b = button(name);
        b.depth = 50;
        auto& o = b.gameObject().addComponent<game::Menu_OpenPanel>();
        o.OpenPanel = open;
        o.ClosePanel_1 = close;
        o.en_OpenPanelType = kind;
        o.iMemoryPanel = memory;
        return o;
    }
    game::Menu_ClosePanel& closer(const char* name, eng::GameObject* close) {
        eng::Scene::BuildBatch batch(scene());
        auto& b = button(name);
        b.depth = 50;
        auto& c = b.gameObject().addComponent<game::Menu_ClosePanel>();
        c.ClosePanel = close;
        return c;
    }
    // Clicks as a finger would; the one button shown at a time is the one pressed.
    void click(eng::Component& c) {
        // Every other button is switched off and the wanted one switched on, so overlapping
        // buttons cannot take the click. The others stay off until a later click() selects them.
        for (const auto& o : scene().objects())
            if (auto* b = o->getComponent<eng::ui::Button>())
                b->gameObject().setActive(b == c.gameObject().getComponent<eng::ui::Button>());
        // A failed fatal assertion inside a helper leaves only the helper, so the test goes on and
        // its later checks may fail as well.
        ASSERT_TRUE(eng::ui::click(engine.ui(), *c.gameObject().getComponent<eng::ui::Button>()))
            << c.gameObject().name();
    }
};

// One remember value and what it does to slots that are already filled. When `cleared` is set the
// two slot flags are not looked at.
struct SlotCase {
    int memory;
    bool firstIsNew; // slot 1 holds the closed panel
    bool secondIsNew;
    bool cleared; // both slots empty
    enumMemoryPanel written;
};

class BackStackSlots : public NavigationTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(BackStackSlots, TheRememberValueSelectsTheSlot) {
    // Two old panels, distinct from the closed one, let the checks tell a slot that was kept from
    // one that was overwritten or emptied.
    eng::GameObject& oldFirst = panel("OldFirst");
    eng::GameObject& oldSecond = panel("OldSecond");
    eng::GameObject& closed = panel("Closed");
    eng::GameObject& opened = panel("Opened");
    auto& open = opener("Open", &opened, &closed, enumOpenPanel::PANEL_SELECT_DEFAULT, GetParam().memory);
    frame();
    // The slots are filled by hand after the first frame, so that both hold something for the
    // click to keep, replace or forget.
    bar->RootPanel_FerstLevel = &oldFirst;
    bar->RootPanel_SecondLevel = &oldSecond;
    bar->en_MemoryPanel = enumMemoryPanel::PANEL_MEMORY_LEVEL_NONE;

    click(open);
    const SlotCase& c = GetParam();
    EXPECT_FALSE(closed.activeSelf());
    EXPECT_TRUE(opened.activeSelf());
    // Read from left to right: emptied, else replaced by the closed panel, else still the old one.
    EXPECT_EQ(bar->RootPanel_FerstLevel.get(), c.cleared ? nullptr : c.firstIsNew ? &closed : &oldFirst);
    EXPECT_EQ(bar->RootPanel_SecondLevel.get(), c.cleared ? nullptr : c.secondIsNew ? &closed : &oldSecond);
    EXPECT_EQ(bar->en_MemoryPanel, c.written);
}

// Values of 0 and below empty both slots, 1 and 2 write one slot and keep the other, and 3 touches
// neither.
INSTANTIATE_TEST_SUITE_P(
    Values, BackStackSlots,
    ::testing::Values(SlotCase{-1, false, false, true, enumMemoryPanel::PANEL_MEMORY_LEVEL_NONE},
                      SlotCase{0, false, false, true, enumMemoryPanel::PANEL_MEMORY_LEVEL_NONE},
                      SlotCase{1, true, false, false, enumMemoryPanel::PANEL_MEMORY_LEVEL_01},
                      SlotCase{2, false, true, false, enumMemoryPanel::PANEL_MEMORY_LEVEL_02},
                      SlotCase{3, false, false, false, enumMemoryPanel::PANEL_MEMORY_LEVEL_NONE}),
    [](const auto& info) { return test::caseName("memory " + std::to_string(info.param.memory)); });

TEST_F(NavigationTest, NestedPanelsComeBackSecondSlotFirstOnePerClose) {
    eng::GameObject& menu = panel("Menu");
    eng::GameObject& list = panel("List");
    eng::GameObject& detail = panel("Detail");
    // Opening the list stores the menu in the first slot, and opening the detail stores the list
    // in the second. Closing then works backwards: the second slot is used and emptied before the
    // first is looked at.
    auto& toList = opener("ToList", &list, &menu, enumOpenPanel::PANEL_SELECT_DEFAULT, 1);
    auto& toDetail = opener("ToDetail", &detail, &list, enumOpenPanel::PANEL_SELECT_DEFAULT, 2);
    auto& closeDetail = closer("CloseDetail", &detail);
    auto& closeList = closer("CloseList", &list);
    frame();
    click(toList);
    click(toDetail);
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_FALSE(list.activeSelf());

    click(closeDetail);
    EXPECT_FALSE(detail.activeSelf());
    EXPECT_TRUE(list.activeSelf());
    // If one close emptied both slots, the menu would appear together with the list.
    EXPECT_FALSE(menu.activeSelf()) << "one panel per click";
    click(closeList);
    EXPECT_TRUE(menu.activeSelf());
    // Each close empties the slot it used, so nothing is left to reopen later.
    EXPECT_FALSE(bar->RootPanel_FerstLevel);
    EXPECT_FALSE(bar->RootPanel_SecondLevel);
}

TEST_F(NavigationTest, ARememberedPanelThatWasDestroyedCountsAsAnEmptySlot) {
    eng::GameObject& first = panel("First");
    eng::GameObject& gone = panel("Gone");
    eng::GameObject& top = panel("Top");
    auto& close = closer("Close", &top);
    frame();
    bar->RootPanel_FerstLevel = &first;
    bar->RootPanel_SecondLevel = &gone;
    first.setActive(false);
    // The slot is not cleared by hand. After the destruction it must read as empty, so that the
    // close moves on to the first slot instead of stopping at a panel that is gone.
    scene().destroy(gone);
    frame();
    click(close);
    EXPECT_TRUE(first.activeSelf());
}

TEST_F(NavigationTest, RememberZeroForgetsBothSoACloseOnlyHidesItsOwnPanel) {
    eng::GameObject& menu = panel("Menu");
    eng::GameObject& other = panel("Other");
    auto& open = opener("Open", &other, &menu, enumOpenPanel::PANEL_SELECT_DEFAULT, 0);
    auto& close = closer("Close", &other);
    frame();
    // Filled so that there is something to forget: if the open kept this entry, the close would
    // bring the menu back.
    bar->RootPanel_FerstLevel = &menu;
    click(open);
    click(close);
    EXPECT_FALSE(other.activeSelf());
    EXPECT_FALSE(menu.activeSelf());
}

TEST_F(NavigationTest, PauseStopsGameTimeAndResumeStartsItAgain) {
    eng::GameObject& pausePanel = panel("PausePanel");
    auto& pause = opener("Pause", &pausePanel, nullptr, enumOpenPanel::PANEL_SELECT_PAUSE, 0);
    auto& resume = opener("Resume", nullptr, &pausePanel, enumOpenPanel::PANEL_SELECT_AN_PAUSE, 0);
    frame();
    click(pause);
    EXPECT_TRUE(parameters->pause);
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    // Read after the pause, so ten frames at a time scale of 0 must leave exactly this value.
    const double clock = engine.time().time();
    frames(10);
    EXPECT_EQ(engine.time().time(), clock) << "the game clock stands still";

    click(resume);
    EXPECT_FALSE(parameters->pause);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    frames(10);
    EXPECT_GT(engine.time().time(), clock);
    EXPECT_FALSE(pausePanel.activeSelf());
}

TEST_F(NavigationTest, ClosingTheOptionsFromThePauseBringsThePauseBackSavesAndResumes) {
    eng::GameObject& pausePanel = panel("PausePanel");
    eng::GameObject& options = panel("OptionsPanel");
    auto& pause = opener("Pause", &pausePanel, nullptr, enumOpenPanel::PANEL_SELECT_PAUSE, 0);
    // Remember value 1 puts the pause panel in the first slot, from where closing the options
    // brings it back.
    auto& open = opener("Options", &options, &pausePanel, enumOpenPanel::PANEL_SELECT_OPTIONS, 1);
    auto& close = closer("Close", &options);
    frame();
    click(pause);
    click(open);
    // Changed in memory only. It reaches the stored profile when the close saves it.
    game::ProFile::str_ProFileData.OPTONS_iVibration = 0; // the options panel changed something
    click(close);
    EXPECT_TRUE(pausePanel.activeSelf());
    // The game runs again although the pause panel is back on the screen: closing the options
    // resumes whatever panel it reveals.
    EXPECT_FALSE(parameters->pause);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);

    // The values in memory are dropped and loaded again, so the 0 checked below has to come from
    // the saved profile.
    game::ProFile::ResetForTest();
    game::ProFile::LoadCurentPlayer();
    EXPECT_EQ(game::ProFile::str_ProFileData.OPTONS_iVibration, 0) << "saved by the close";

    // Still the options' kind: a second close saves and resumes again.
    game::pauseGame(&engine);
    click(close);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

TEST_F(NavigationTest, LeavingForTheMenuFromThePauseFadesResumesAndThenLoadsTheMenuScene) {
    int loads = 0;
    engine.scenes().registerScene("GameMenu", [&](eng::Scene&) { ++loads; });
    eng::GameObject& pausePanel = panel("PausePanel");
    auto& pause = opener("Pause", &pausePanel, nullptr, enumOpenPanel::PANEL_SELECT_PAUSE, 0);
    auto& leave = opener("Leave", nullptr, &pausePanel, enumOpenPanel::PANEL_SET_MAIN_MENU, 0);
    frame();
    click(pause);
    // A different state from the expected one, so that GAME_START must have been written by the
    // leave button.
    parameters->en_MainMenuState = game::enumMainMenuState::GAME_PLAY_MENU;
    click(leave);
    EXPECT_EQ(parameters->en_MainMenuState, game::enumMainMenuState::GAME_START);
    EXPECT_EQ(parameters->s_NextLevel, "GameMenu");
    EXPECT_FALSE(parameters->pause);
    // Time is already running again while the fade has only begun, so the menu scene does not
    // start with a stopped clock.
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_TRUE(fadeIn->activeSelf()) << "the screen is being covered";
    // The click only starts the fade. A load at this point would swap the scene while it is still
    // visible.
    EXPECT_EQ(loads, 0);
    // Long enough for the 0.1 second tween to finish and call FadeInFinished, which starts the
    // load.
    frames(8);
    EXPECT_EQ(loads, 1) << "the fader loads the scene when it has covered the screen";
}

TEST_F(NavigationTest, LeavingForTheMenuFadesTheLevelMusicOnlyWhenTheSceneHasSome) {
    auto& leave = opener("Leave", nullptr, nullptr, enumOpenPanel::PANEL_SET_MAIN_MENU, 0);
    frame();
    // The three clicks meet three situations: no music yet, music present, and music that has been
    // destroyed.
    ASSERT_EQ(game::LevelMusic::instance, nullptr);
    click(leave); // no music in this scene: nothing to fade, nothing breaks

    game::LevelMusic* music = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        music = &scene().createObject("Music").addComponent<game::LevelMusic>();
    }
    frame();
    click(leave);
    EXPECT_EQ(music->str_MusikState.en_MusikState,
              game::LevelMusic::enumMusikState::MUSIK_UPDATE_STATE_FADE_OUT);

    scene().destroy(music->gameObject());
    frame();
    // The shared pointer must be null again once the object is gone, or the last click would reach
    // a destroyed component.
    EXPECT_EQ(game::LevelMusic::instance, nullptr);
    click(leave);
}

TEST_F(NavigationTest, PlayStartsTheRunShowsTheHudAndStampsTheStartTime) {
    eng::GameObject& menu = panel("Menu");
    eng::GameObject& hud = panel("Hud");
    eng::GameObject& area = panel("Area");
    hud.setActive(false);
    area.setActive(false);
    bar->m_MainMenuBoard = &menu;
    bar->m_HudMenuBotton = &hud;
    game::LevelHandler* level = nullptr;
    game::Menu_Play* play = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        level = &scene().createObject("Level").addComponent<game::LevelHandler>();
        auto& b = button("Play");
        play = &b.gameObject().addComponent<game::Menu_Play>();
        play->ClosePanel_1 = &menu;
        play->OpenPanel_1 = &area;
        // Play uses the same slots as the other openers: 1 stores the closed menu in the first
        // one.
        play->iMemoryPanel = 1;
    }
    // Lets the clock move off zero, so that a real stamp can be told from a start time that was
    // never set.
    frames(5);
    click(*play);
    // Checked straight after the click with no frame between: the button itself sets the state.
    EXPECT_EQ(level->en_LevelHandlerState, game::enumLevelHandlerState::LEVEL_START);
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_TRUE(area.activeSelf());
    EXPECT_TRUE(hud.activeSelf());
    EXPECT_EQ(bar->RootPanel_FerstLevel.get(), &menu);
    EXPECT_FLOAT_EQ(game::str_LevelStatistic::fStartTime, static_cast<float>(engine.time().time()));
    EXPECT_GT(game::str_LevelStatistic::fStartTime, 0.0f);
}

TEST_F(NavigationTest, PlayDuringARunDoesNotStartItAgain) {
    eng::GameObject& menu = panel("Menu");
    bar->m_MainMenuBoard = &menu;
    game::LevelHandler* level = nullptr;
    game::Menu_Play* play = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        level = &scene().createObject("Level").addComponent<game::LevelHandler>();
        play = &button("Play").gameObject().addComponent<game::Menu_Play>();
        play->ClosePanel_1 = &menu;
    }
    frames(5);
    click(*play);
    // The first press is a valid one and gives the stamp that the presses during the run must
    // leave alone.
    const float started = game::str_LevelStatistic::fStartTime;
    for (auto running : {game::enumLevelHandlerState::LEVEL_START, game::enumLevelHandlerState::LEVEL_PLAY}) {
        level->en_LevelHandlerState = running;
        // The first press closed the menu, so it is opened again to show whether an ignored press
        // still closes it.
        menu.setActive(true);
        // The clock moves on here, otherwise a second stamp would equal the first and go
        // unnoticed.
        frames(3);
        click(*play);
        EXPECT_EQ(level->en_LevelHandlerState, running);
        EXPECT_TRUE(menu.activeSelf()) << "the press is ignored whole";
        EXPECT_EQ(game::str_LevelStatistic::fStartTime, started);
    }
}

TEST_F(NavigationTest, PlayWithoutARunInTheSceneStillShowsTheHud) {
    eng::GameObject& hud = panel("Hud");
    hud.setActive(false);
    bar->m_HudMenuBotton = &hud;
    game::Menu_Play* play = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        play = &button("Play").gameObject().addComponent<game::Menu_Play>();
    }
    frame();
    // Makes sure that there really is no run, so the HUD has to be shown by a path that does not
    // need the level.
    ASSERT_EQ(game::LevelHandler::instace, nullptr);
    click(*play);
    EXPECT_TRUE(hud.activeSelf());
}

TEST_F(NavigationTest, TheHoldAreaSetsTheTapFlagFromPressToRelease) {
    game::LevelHandler* level = nullptr;
    eng::ui::Button* area = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        level = &scene().createObject("Level").addComponent<game::LevelHandler>();
        area = &button("Area");
        area->gameObject().addComponent<game::Menu_Acceleration>();
    }
    frame();
    eng::ui::Toolkit& ui = engine.ui();
    // The area's rectangle is read before any click has been made, so the layout is brought up to
    // date first to give a centre that the pointer will hit.
    ui.layout();
    const glm::vec2 at = area->rect().center();
    // Press and release are sent separately, with the same pointer id, because a whole click would
    // end before the flag could be seen as set.
    ui.pointerDown(7, at);
    EXPECT_TRUE(level->b_Tap);
    ui.pointerUp(7, at);
    EXPECT_FALSE(level->b_Tap);
    // A release that never arrives (the area hidden under the finger) still ends the hold.
    ui.pointerDown(7, at);
    // No pointerUp follows the second press. The flag must drop as soon as the area is
    // deactivated, with no frame in between, or the level would go on seeing a hold.
    area->gameObject().setActive(false);
    EXPECT_FALSE(level->b_Tap);
}

TEST_F(NavigationTest, QuitAsksTheEngineToStop) {
    game::Menu_ApplicationQuit* quit = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        quit = &button("Quit").gameObject().addComponent<game::Menu_ApplicationQuit>();
    }
    frame();
    click(*quit);
    // Quitting is a request that the engine's owner reads; the engine still exists after the
    // click.
    EXPECT_TRUE(engine.quitRequested());
}

struct UrlCase {
    const char* address;
    bool opened;
};

class WebLink : public NavigationTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(WebLink, OpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    // Replaces the real opener, so no browser is started and each address that gets through is
    // recorded.
    engine.setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    game::Menu_OpenUrl* link = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        link = &button("Link").gameObject().addComponent<game::Menu_OpenUrl>();
        // Set before the first frame, together with the button, as a scene would do it.
        link->sUrlAdress = GetParam().address;
    }
    frame();
    click(*link);
    // A refused address must not reach the opener at all, so the number of calls is what counts.
    EXPECT_EQ(opened.size(), GetParam().opened ? 1u : 0u);
}

// The scheme decides first: http and https pass, while file, javascript and an empty address do
// not. The last case starts with https but holds a quote and spaces, so a matching start alone is
// not enough. The cases are named by index because an address holds characters that a test name
// may not.
INSTANTIATE_TEST_SUITE_P(Addresses, WebLink,
                         ::testing::Values(UrlCase{"https://boostrun.example.org", true},
                                           UrlCase{"http://example.org/games", true},
                                           UrlCase{"file:///etc/passwd", false},
                                           UrlCase{"javascript:alert(1)", false}, UrlCase{"", false},
                                           UrlCase{"https://example.org/\"; rm -rf ~", false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace
