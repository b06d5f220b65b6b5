// Order of lifecycle calls across objects, including changes made during a frame.
#include "platform/engine/engine.h"
#include "support/recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using test::Journal;
using test::Recorder;
using ::testing::ElementsAre;

// Each test lets recorders write "label.event" entries into one journal and compares the whole
// list, so a missing, extra or misplaced call fails. Clearing the journal between steps keeps the
// setup calls out of the next comparison.
class LifecycleTest : public ::testing::Test {
protected:
    Journal journal; // outlives the engine, whose shutdown still records
    eng::Engine engine;

    Recorder& add(eng::GameObject& object, const std::string& label) {
        return object.addComponent<Recorder>(journal, label);
    }
    // Outside a scene builder or a batch, a component added to such an object gets onCreate and
    // onEnable at once if the object is active.
    eng::GameObject& object(const std::string& name) { return engine.scene().createObject(name); }
    // One frame that runs exactly one fixed step.
    void frame() { engine.runFrame(eng::Time::kFixedStep); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
};

TEST_F(LifecycleTest, BuilderComponentsCreateAfterTheBuildInOrderInactiveOnesOnlyCreate) {
    engine.scenes().registerScene("Level", [this](eng::Scene& scene) {
        eng::GameObject& a = scene.createObject("a");
        add(a, "a1");
        add(a, "a2");
        eng::GameObject& hidden = scene.createObject("hidden");
        // Switched off before its component is added, so h1 is created but not enabled, and gets
        // no start or update in the frame below.
        hidden.setActive(false);
        add(hidden, "h1");
        add(scene.createObject("b"), "b1");
        EXPECT_TRUE(journal.entries.empty()) << "onCreate must wait until the builder is done";
    });
    ASSERT_TRUE(engine.start("Level"));
    // Create and enable run as a pair for each component, so a1 is enabled before a2 is created.
    EXPECT_THAT(journal.entries, ElementsAre("a1.create", "a1.enable", "a2.create", "a2.enable", "h1.create",
                                             "b1.create", "b1.enable"));
    journal.clear();
    frame();
    // Each phase goes through all the active components in creation order before the next phase
    // begins, so every start comes before the first fixed update.
    EXPECT_THAT(journal.entries,
                ElementsAre("a1.start", "a2.start", "b1.start", "a1.fixed", "a2.fixed", "b1.fixed",
                            "a1.update", "a2.update", "b1.update", "a1.late", "a2.late", "b1.late"));
}

// Records only its frame update; fixed and late updates are the base ones, which the scene stops
// calling after the first time.
class UpdateOnly : public eng::Component {
public:
    UpdateOnly(Journal& journal, std::string label) : m_journal(journal), m_label(std::move(label)) {}
    // Uses the same entry form as the recorders, so both can be compared in one list.
    void onUpdate() override { m_journal.entries.push_back(m_label + ".update"); }

private:
    Journal& m_journal;
    std::string m_label;
};

TEST_F(LifecycleTest, HooksAComponentDoesNotUseDropOutWithoutChangingTheOrderOfTheOthers) {
    add(object("a"), "a");
    object("u").addComponent<UpdateOnly>(journal, "u");
    eng::GameObject& b = object("b");
    add(b, "b");
    // The base hooks have to be called once before the scene drops them, so some frames run before
    // the order is recorded.
    frames(3);
    journal.clear();
    frame();
    EXPECT_THAT(journal.entries,
                ElementsAre("a.fixed", "b.fixed", "a.update", "u.update", "b.update", "a.late", "b.late"));

    // Created after the idle ones dropped out, a new component still comes last; a destroyed one
    // goes from every hook.
    object("v").addComponent<UpdateOnly>(journal, "v");
    add(object("c"), "c");
    // The frame after this carries out the destruction and lets the unused hooks of v drop out.
    // Only the second frame is compared.
    engine.scene().destroy(b);
    frame();
    journal.clear();
    frame();
    // b is gone from all three phases, and v updates before c because it was added first.
    EXPECT_THAT(journal.entries, ElementsAre("a.fixed", "c.fixed", "a.update", "u.update", "v.update",
                                             "c.update", "a.late", "c.late"));
}

TEST_F(LifecycleTest, InactiveObjectStartsWhenActivated) {
    eng::GameObject& parent = object("parent");
    eng::GameObject& child = engine.scene().createObject("child", &parent.transform());
    // The child itself stays switched on, but an inactive parent makes it inactive too, so its
    // component is only created.
    parent.setActive(false);
    add(child, "c");
    frame();
    EXPECT_THAT(journal.entries, ElementsAre("c.create"));
    journal.clear();

    // Activation calls onEnable at once, while onStart waits for the next frame.
    parent.setActive(true);
    EXPECT_THAT(journal.entries, ElementsAre("c.enable"));
    journal.clear();
    frame();
    EXPECT_THAT(journal.entries, ElementsAre("c.start", "c.fixed", "c.update", "c.late"));
    journal.clear();
    child.setActive(false);
    parent.setActive(false); // already inactive below: no second disable
    frame();
    EXPECT_THAT(journal.entries, ElementsAre("c.disable"));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    Recorder& spawner = add(object("spawner"), "s");
    spawner.atUpdate = [this](Recorder& self) {
        // The count reads 2 during the second frame, so just one object is spawned.
        if (engine.time().frameCount() == 2)
            add(self.scene().createObject("new"), "n");
    };
    frame();
    journal.clear();
    frame();
    // The new component is created and enabled inside the spawner's update, but gets no late
    // update in this frame. Its start comes first in the next one.
    EXPECT_THAT(journal.entries, ElementsAre("s.fixed", "s.update", "n.create", "n.enable", "s.late"));
    journal.clear();
    frame();
    EXPECT_THAT(journal.entries,
                ElementsAre("n.start", "s.fixed", "n.fixed", "s.update", "n.update", "s.late", "n.late"));
}

TEST_F(LifecycleTest, ObjectDestroyedDuringUpdateGetsNoMoreCallsAndGoesAtFrameEnd) {
    Recorder& killer = add(object("killer"), "k");
    eng::GameObject& victim = object("victim");
    add(victim, "v");
    // Only the parent is passed to destroy(), and the child has to go with it.
    eng::GameObject& victimChild = engine.scene().createObject("victimChild", &victim.transform());
    add(victimChild, "vc");
    eng::Handle<eng::GameObject> handle(&victim);
    frame();
    journal.clear();

    // The killer was created first, so it updates before the victim, whose update and late update
    // are then skipped in the same frame.
    killer.atUpdate = [&](Recorder& self) { self.scene().destroy(victim); };
    frame();
    // The whole subtree is disabled before any of it is destroyed, parent before child both times.
    EXPECT_THAT(journal.entries, ElementsAre("k.fixed", "v.fixed", "vc.fixed", "k.update", "k.late",
                                             "v.disable", "vc.disable", "v.destroy", "vc.destroy"));
    // A handle turns false once its object is gone, where a plain reference would be left
    // dangling.
    EXPECT_FALSE(handle);
    EXPECT_EQ(engine.scene().findObject("victimChild"), nullptr);
}

TEST_F(LifecycleTest, ObjectThatDestroysItselfOnCreateNeverEnablesOrStarts) {
    // Added outside a batch, this one is created and enabled immediately. It serves as the normal
    // case next to the copy.
    Recorder& dup = engine.scene().createObject("dup").addComponent<Recorder>(journal, "d");
    (void)dup;
    journal.clear();
    Recorder* selfDestroying = nullptr;
    {
        // The batch delays onCreate to its closing brace, which leaves time to set atCreate.
        // Without it the hook would be set too late to run.
        eng::Scene::BuildBatch batch(engine.scene());
        selfDestroying = &add(object("copy"), "copy");
        selfDestroying->atCreate = [](Recorder& self) { self.scene().destroy(self.gameObject()); };
    }
    EXPECT_THAT(journal.entries, ElementsAre("copy.create"));
    journal.clear();
    frame();
    // The copy gets its destroy call at the end of the frame, with no disable before it, since it
    // was never enabled.
    EXPECT_THAT(journal.entries, ElementsAre("d.start", "d.fixed", "d.update", "d.late", "copy.destroy"));
}

TEST_F(LifecycleTest, SceneLoadedDuringUpdateWaitsForFrameEndAndKeptObjectsSurvive) {
    engine.scenes().registerScene("First", [this](eng::Scene& scene) {
        eng::GameObject& keeper = scene.createObject("keeper");
        add(keeper, "keep");
        // Keeping an object also keeps its children, even one attached after this call, as
        // keptChild is.
        scene.keepAcrossLoads(keeper);
        eng::GameObject& keptChild = scene.createObject("keptChild", &keeper.transform());
        add(keptChild, "kc");
        Recorder& loader = add(scene.createObject("loader"), "load");
        loader.atUpdate = [](Recorder& self) {
            if (self.engine()->time().frameCount() == 2)
                self.engine()->scenes().loadScene("Second");
        };
    });
    engine.scenes().registerScene("Second",
                                  [this](eng::Scene& scene) { add(scene.createObject("fresh"), "fresh"); });
    ASSERT_TRUE(engine.start("First"));
    frame();
    journal.clear();

    frame();
    // The loading frame is finished in full, late updates included. Then the old scene's objects
    // go, and only after that is the new scene built.
    EXPECT_THAT(journal.entries, ElementsAre("keep.fixed", "kc.fixed", "load.fixed", "keep.update",
                                             "kc.update", "load.update", "keep.late", "kc.late", "load.late",
                                             "load.disable", "load.destroy", "fresh.create", "fresh.enable"));
    EXPECT_EQ(engine.scenes().activeScene(), "Second");
    EXPECT_NE(engine.scene().findObject("keeper"), nullptr);
    EXPECT_NE(engine.scene().findObject("keptChild"), nullptr);
    journal.clear();
    frame();
    // Kept components are not started again, and they stay ahead of the new ones in each phase.
    EXPECT_THAT(journal.entries,
                ElementsAre("fresh.start", "keep.fixed", "kc.fixed", "fresh.fixed", "keep.update",
                            "kc.update", "fresh.update", "keep.late", "kc.late", "fresh.late"));
}

TEST_F(LifecycleTest, UnknownSceneIsRefusedAndTheCurrentOneGoesOn) {
    engine.scenes().registerScene("Only", [](eng::Scene& scene) { scene.createObject("x"); });
    ASSERT_TRUE(engine.start("Only"));
    EXPECT_FALSE(engine.scenes().loadScene("Missing"));
    // A frame runs here because a load takes effect at the end of one. The refused name must not
    // have been queued.
    frame();
    EXPECT_EQ(engine.scenes().activeScene(), "Only");
    EXPECT_NE(engine.scene().findObject("x"), nullptr);
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesAndStartsOnlyOnceEnabled) {
    eng::GameObject& o = object("o");
    Recorder& r = add(o, "r");
    // The component was enabled as soon as it was added, so this records a disable, and the frame
    // after it adds nothing.
    r.setEnabled(false);
    frame();
    EXPECT_THAT(journal.entries, ElementsAre("r.create", "r.enable", "r.disable"));
    journal.clear();
    r.setEnabled(true);
    frame();
    // Enabling is recorded a second time, but the start held back so far comes only now.
    EXPECT_THAT(journal.entries, ElementsAre("r.enable", "r.start", "r.fixed", "r.update", "r.late"));
}

TEST_F(LifecycleTest, DestroyDuringOnDestroyIsCarriedOutInTheSameFrame) {
    eng::GameObject& first = object("first");
    eng::GameObject& second = object("second");
    Recorder& a = add(first, "a");
    add(second, "b");
    // Asks for another destruction while the first is being carried out, so the flush has to go on
    // until nothing is waiting.
    a.atDestroy = [&](Recorder& self) { self.scene().destroy(second); };
    frame();
    journal.clear();
    engine.scene().destroy(first);
    // Carries out the waiting destructions directly, without running a frame.
    engine.scene().flushDestroyed();
    EXPECT_THAT(journal.entries, ElementsAre("a.disable", "a.destroy", "b.disable", "b.destroy"));
    EXPECT_EQ(engine.scene().objectCount(), 0u);
}

TEST_F(LifecycleTest, RoutinesFollowTheGameClockAndDieWithTheirOwner) {
    eng::GameObject& o = object("o");
    Recorder& r = add(o, "r");
    int fired = 0;
    // At 0.02 s a frame, 0.05 s is not reached after two frames (0.04) but is after the third
    // (0.06).
    r.after(0.05, [&] { ++fired; });
    Recorder& other = add(object("other"), "other");
    int otherFired = 0;
    other.after(0.05, [&] { ++otherFired; });

    engine.time().setTimeScale(0.0f);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(fired, 0) << "time scale 0 must hold routines";
    engine.time().setTimeScale(1.0f);
    frame();
    frame();
    EXPECT_EQ(fired, 0);
    // The other routine would come due in the next frame as well. Its owner is destroyed first, so
    // it must not fire.
    engine.scene().destroy(other.gameObject());
    frame();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(otherFired, 0);
    // Neither the routine that fired nor the one that was dropped may stay in the queue.
    EXPECT_EQ(engine.scene().timers().pending(), 0u);
}

} // namespace
