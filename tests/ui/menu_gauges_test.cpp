// The boost gauge's sweep and follow mode, the screen fader's two directions and the splash's hold,
// cover and skip.
#include "ui/menu_gauges.h"

#include "platform/input/scripted_input.h"
#include "platform/ui/progress_bar.h"
#include "support/ui_fixture.h"

#include <vector>

namespace {

// Holds a boost gauge that drives a progress bar on a child object, inside a panel that starts
// inactive. A test sets the live values first and then activates the panel, because activation is
// what starts the sweep. The scene owns the objects, and the pointers here just refer to them.
class GaugeTest : public test::UiTest {
protected:
    eng::GameObject* boost = nullptr;
    game::Menu_TimeBar* gauge = nullptr;
    eng::ui::ProgressBar* bar = nullptr;

    GaugeTest() {
        eng::Scene::BuildBatch batch(scene());
        boost = &panel("Boost");
        bar = &scene().createObject("Bar", &boost->transform()).addComponent<eng::ui::ProgressBar>();
        gauge = &boost->addComponent<game::Menu_TimeBar>();
        gauge->m_ProgressBar = bar;
        // Left inactive so that a test chooses the moment the gauge is shown. It also keeps the
        // gauge out of the way in the level bar's test, which borrows the same bar.
        boost->setActive(false);
    }
};

TEST_F(GaugeTest, SweepsInOverATenthOfASecondThenFollowsTheBoostLeft) {
    frame();
    parameters->fBoost = 0.3f;
    // A leftover value, so that the 0 read right after activation can only come from the gauge's
    // own reset.
    bar->setValue(0.7f);
    boost->setActive(true); // shown: the sweep starts from empty
    EXPECT_EQ(bar->value(), 0.0f);
    std::vector<float> values;
    for (int i = 0; i < 4; ++i) {
        frame(0.04);
        values.push_back(bar->value());
    }
    // The sweep values are sums of float steps and need a tolerance; the clamped 1 and the copied
    // fraction are compared exactly.
    EXPECT_NEAR(values[0], 0.4f, 1e-5f);
    EXPECT_NEAR(values[1], 0.8f, 1e-5f);
    EXPECT_EQ(values[2], 1.0f) << "1.2 clamped";
    EXPECT_EQ(values[3], 0.3f) << "then the boost fraction";
    EXPECT_EQ(gauge->en_TimeBarState, game::enum_TimeBarState::UPDATE);

    parameters->fBoost = 0.0f;
    frames(5);
    EXPECT_EQ(bar->value(), 0.0f) << "spent boost shows empty until hidden";
}

// A frame of 0.1 s brings the sweep time to exactly 1, which does not end the sweep: the state
// changes only on the next frame. Compare the 1.2 of the test above, which was already past full.
TEST_F(GaugeTest, ASweepLandingExactlyOnFullWaitsOneMoreFrame) {
    frame();
    boost->setActive(true);
    frame(0.1);
    ASSERT_EQ(gauge->f_CurentTime, 1.0f);
    EXPECT_EQ(gauge->en_TimeBarState, game::enum_TimeBarState::ACTIVATE);
    frame(0.1);
    EXPECT_EQ(gauge->en_TimeBarState, game::enum_TimeBarState::UPDATE);
}

TEST_F(GaugeTest, TheLevelBarIsEmptiedEachTimeItShows) {
    game::Menu_LevelBar* level = nullptr;
    eng::GameObject* o = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        o = &panel("Level");
        level = &o->addComponent<game::Menu_LevelBar>();
        level->m_ProgressBar = bar;
    }
    frame();
    level->LevelBarUpdate(0.6f);
    EXPECT_EQ(bar->value(), 0.6f);
    // No frame runs between hiding, showing and the check, so the bar must be emptied by the
    // activation itself and not by a later update.
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(bar->value(), 0.0f);
}

// A fader as the screens build it: two layers, each with its alpha tween bound to the fader's ends.
template <typename Fader> struct Layers {
    Fader* fader = nullptr;
    // Uncovers the screen: its alpha runs from 1 to 0.
    eng::GameObject* out = nullptr;
    // Covers the screen: its alpha runs from 0 to 1.
    eng::GameObject* in = nullptr;
};

template <typename Fader> Layers<Fader> buildFader(eng::Scene& scene, float seconds) {
    Layers<Fader> l;
    eng::Scene::BuildBatch batch(scene);
    eng::GameObject& o = scene.createObject("Fader");
    l.fader = &o.addComponent<Fader>();
    l.out = &scene.createObject("FadeOut", &o.transform());
    l.in = &scene.createObject("FadeIn", &o.transform());
    Fader* f = l.fader;
    for (eng::GameObject* layer : {l.out, l.in}) {
        layer->addComponent<eng::ui::Widget>();
        auto& tween = layer->addComponent<eng::ui::TweenAlpha>();
        // Nothing in this function enables the tween, so a fade runs only once the fader starts
        // it.
        tween.setEnabled(false);
        tween.duration = seconds;
        const bool out = layer == l.out;
        tween.from = out ? 1.0f : 0.0f;
        tween.to = out ? 0.0f : 1.0f;
        // Captures the fader pointer and the flag by value, because the callback runs after this
        // function and its locals are gone.
        tween.onFinished.add([f, out] {
            if (out)
                f->FadeOutFinished();
            else
                f->FadeInFinished();
        });
    }
    l.in->setActive(false);
    l.fader->m_FadeOut = l.out;
    l.fader->m_FadeIn = l.in;
    return l;
}

// The fade lasts 0.2 s and a default frame 0.02 s. Twelve frames (0.24 s) finish the uncovering.
// After SetFadeIn, five frames (0.1 s) are about half the cover, and eight more (0.26 s in all)
// complete it and load the scene.
TEST_F(GaugeTest, TheFaderUncoversOnItsFirstFrameThenCoversAndLoadsTheNextScene) {
    std::vector<std::string> loaded;
    engine.scenes().registerScene("Next", [&](eng::Scene&) { loaded.push_back("Next"); });
    auto l = buildFader<game::Menu_ScreenFader>(scene(), 0.2f);
    frame();
    EXPECT_TRUE(l.out->activeSelf());
    frames(12);
    EXPECT_FALSE(l.out->activeSelf()) << "the fade-out has finished";

    parameters->s_NextLevel = "Next";
    l.fader->SetFadeIn();
    EXPECT_TRUE(l.in->activeSelf());
    EXPECT_EQ(l.in->getComponent<eng::ui::Widget>()->color.a, 0.0f);
    frames(5);
    EXPECT_TRUE(loaded.empty()) << "still covering";
    EXPECT_GT(l.in->getComponent<eng::ui::Widget>()->color.a, 0.3f);
    frames(8);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Next"}));
}

// The splash as its scene builds it: the title, and the covering layer with its tween bound to the
// end of the cover.
class SplashTest : public test::UiTest {
protected:
    eng::ScriptedInput input;
    std::vector<double> loads; // game clock of each menu load
    game::SplashScreen* splash = nullptr;
    eng::GameObject* title = nullptr;
    eng::GameObject* cover = nullptr;

    SplashTest() {
        engine.addSystem(input);
        // Stands in for the menu with a scene that builds nothing and notes the game time, so
        // tests can check both how often and when it was loaded.
        engine.scenes().registerScene("GameMenu",
                                      [this](eng::Scene&) { loads.push_back(engine.time().time()); });
        eng::Scene::BuildBatch batch(scene());
        eng::GameObject& o = scene().createObject("Splash");
        splash = &o.addComponent<game::SplashScreen>();
        title = &scene().createObject("Title", &o.transform());
        title->addComponent<eng::ui::Widget>();
        cover = &scene().createObject("FadeIn", &o.transform());
        cover->addComponent<eng::ui::Widget>();
        auto& tween = cover->addComponent<eng::ui::TweenAlpha>();
        tween.setEnabled(false);
        tween.duration = 0.5f;
        tween.from = 0.0f;
        tween.to = 1.0f;
        tween.onFinished.add([s = splash] { s->FadeInFinished(); });
        // The cover is still active here, unlike the fader's covering layer. The first test
        // expects it inactive after one frame, so hiding it is the splash's own task.
        splash->m_FadeIn = cover;
    }
    // The input is a member of this class and is destroyed before anything the base class holds,
    // so it has to leave the engine here.
    ~SplashTest() override { engine.removeSystem(input); }
};

TEST_F(SplashTest, WithoutInputHoldsTheTitleTwoSecondsFromTheFirstFrameCoversThenLoadsTheMenu) {
    frame();
    EXPECT_TRUE(title->activeInHierarchy());
    EXPECT_FALSE(cover->activeSelf()) << "nothing over the title on the first frame";
    EXPECT_FALSE(splash->b_Covering);
    // The limit of 10 s makes a splash that never starts its cover fail the check below instead of
    // looping for ever.
    while (!splash->b_Covering && engine.time().time() < 10.0)
        frame();
    EXPECT_NEAR(engine.time().time(), 2.0, 0.1);
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_EQ(cover->getComponent<eng::ui::Widget>()->color.a, 0.0f) << "the cover starts clear";
    // Forty frames are 0.8 s, enough for the 0.5 s cover to end; the size check then also catches
    // a second load.
    frames(40);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_NEAR(loads[0], 2.0 + 0.5, 0.1);
}

// Any key or pad button skips the splash, also one that is none of the game's buttons.
class SplashSkip : public SplashTest, public ::testing::WithParamInterface<eng::InputEvent> {};

// Five frames and the one that handles the press come to 0.12 s, below the limit of 0.2. A skip
// that still ran the 0.5 s cover would fail.
TEST_P(SplashSkip, LoadsTheMenuAtOnce) {
    frames(5);
    input.push(GetParam());
    frame();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_LT(loads[0], 0.2);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, SplashSkip,
    ::testing::Values(eng::InputEvent::buttonDown(eng::Button::Fire1, eng::InputSource::Script),
                      eng::InputEvent::buttonDown(eng::Button::Pause, eng::InputSource::Keyboard),
                      eng::InputEvent::buttonDown(eng::Button::Down, eng::InputSource::Gamepad, 3),
                      eng::InputEvent::of(eng::InputEvent::Type::OtherKey),
                      eng::InputEvent::pointerAt(eng::InputEvent::Type::PointerDown, eng::kMousePointer,
                                                 {10.0f, 10.0f})));

// The counterpart of the PointerDown case above: same pointer and position, but a move is not a
// press.
TEST_F(SplashTest, AMouseMoveDoesNotSkipIt) {
    frames(5);
    input.push(
        eng::InputEvent::pointerAt(eng::InputEvent::Type::PointerMove, eng::kMousePointer, {10.0f, 10.0f}));
    frame();
    EXPECT_TRUE(loads.empty());
}

} // namespace
