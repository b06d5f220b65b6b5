// The order of one engine frame, seen from a system and a component.
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/ui/toolkit.h"
#include "support/recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

// Writes each engine phase into the same journal as the components, so one list shows how the two
// interleave. The journal is held by reference and must outlive the system.
struct RecordingSystem : eng::EngineSystem {
    test::Journal& journal;
    explicit RecordingSystem(test::Journal& j) : journal(j) {}
    void onInput(eng::Engine&) override { journal.add("sys", "input"); }
    // The step is 0.02 s whatever the length of the frame.
    void onFixedStep(eng::Engine&, float dt) override {
        EXPECT_FLOAT_EQ(dt, 0.02f);
        journal.add("sys", "physics");
    }
    void onDraw(eng::Engine&) override { journal.add("sys", "draw"); }
};

TEST(Engine, FrameRunsInputFixedUpdateRoutinesLateDrawDestroyLoad) {
    test::Journal journal;
    eng::Engine engine;
    RecordingSystem system(journal);
    engine.addSystem(system);
    engine.scenes().registerScene(
        "Next", [&](eng::Scene& s) { s.createObject("n").addComponent<test::Recorder>(journal, "n"); });

    test::Recorder& c = engine.scene().createObject("c").addComponent<test::Recorder>(journal, "c");
    engine.runFrame(0.0); // start it
    journal.clear();
    // Due at once, but routines run after the updates, and by then the update below has destroyed
    // its owner.
    c.after(0.0, [&] { journal.add("routine", "run"); });
    // Both requests wait for the end of the frame, so the draw still runs. The old object is then
    // disabled and destroyed before the new scene's object is created.
    c.atUpdate = [&](test::Recorder& self) {
        self.scene().destroy(self.gameObject());
        self.engine()->scenes().loadScene("Next");
    };
    // 0.04 s holds two fixed steps. In each, the component's fixed update comes before the
    // system's physics.
    engine.runFrame(0.04);
    EXPECT_THAT(journal.entries,
                ElementsAre("sys.input", "c.fixed", "sys.physics", "c.fixed", "sys.physics", "c.update",
                            "sys.draw", "c.disable", "c.destroy", "n.create", "n.enable"))
        << "a component destroyed in its update gets no late update, and its routine is dropped";
}

TEST(Engine, RoutineRunsAfterUpdateBeforeLateUpdate) {
    test::Journal journal;
    eng::Engine engine;
    test::Recorder& c = engine.scene().createObject("c").addComponent<test::Recorder>(journal, "c");
    engine.runFrame(0.0);
    journal.clear();
    c.after(0.01, [&] { journal.add("routine", "run"); });
    // 0.01 s makes the routine due in this very frame, yet is too short for a fixed step, so no
    // c.fixed is expected.
    engine.runFrame(0.01);
    EXPECT_THAT(journal.entries, ElementsAre("c.update", "routine.run", "c.late"));
}

TEST(Engine, StallClampsFixedStepsAndTimeScaleZeroStopsThem) {
    test::Journal journal;
    eng::Engine engine;
    RecordingSystem system(journal);
    engine.addSystem(system);
    // Ten seconds would be 500 steps of 0.02 s; the engine runs 16 and no more, which bounds the
    // work after a stall.
    engine.runFrame(10.0);
    EXPECT_EQ(std::count(journal.entries.begin(), journal.entries.end(), "sys.physics"), 16);
    journal.clear();
    // Input and drawing go on at time scale 0, so a paused game can still react and be seen.
    engine.time().setTimeScale(0.0f);
    engine.runFrame(0.1);
    EXPECT_THAT(journal.entries, ElementsAre("sys.input", "sys.draw"));
}

} // namespace

namespace {

// Widgets and sound sources reach these through the scene alone, never through the engine.
TEST(Engine, OffersItsToolkitAndAudioToItsScene) {
    eng::Engine engine;
    const eng::Services& services = engine.scene().services();
    // The addresses must match: the scene gets the engine's own objects, not copies.
    EXPECT_EQ(services.find<eng::ui::Toolkit>(), &engine.ui());
    EXPECT_EQ(services.find<eng::Audio>(), &engine.audio());
}

} // namespace
