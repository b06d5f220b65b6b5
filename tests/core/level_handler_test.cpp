// The run handler's shared instance and the operations the menus call.
#include "core/level_handler.h"

#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "support/globals.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using game::LevelHandler;

// Builds level handlers in a real engine scene and checks how they share one static pointer, flip
// the tap flag and pass the effect volume on. The globals are reset on both sides of a test, so
// static state does not carry over into the next one, and the profile is pointed at the test's own
// directory before a handler exists. The references from create() belong to the scene and end with
// their game object.
class LevelHandlerTest : public ::testing::Test {
protected:
    test::TempDir dir;
    eng::Engine engine;

    LevelHandlerTest() {
        game::resetGlobalsForTest();
        game::ProFile::Configure({dir.path(), 1});
    }
    ~LevelHandlerTest() override { game::resetGlobalsForTest(); }

    LevelHandler& create() {
        eng::Scene::BuildBatch batch(engine.scene());
        return engine.scene().createObject("Level").addComponent<LevelHandler>();
    }
};

TEST_F(LevelHandlerTest, EachLevelsHandlerReplacesTheSharedInstanceAndClearsItWhenItGoes) {
    LevelHandler& first = create();
    EXPECT_EQ(LevelHandler::instace, &first);
    LevelHandler& second = create();
    EXPECT_EQ(LevelHandler::instace, &second);
    // The older handler goes while the newer one is current, so clearing the pointer has to depend
    // on whose address it holds. A frame runs after each destroy before the pointer is read.
    engine.scene().destroy(first.gameObject());
    engine.runFrame(0.02);
    EXPECT_EQ(LevelHandler::instace, &second) << "an older handler going leaves the current one";
    engine.scene().destroy(second.gameObject());
    engine.runFrame(0.02);
    EXPECT_EQ(LevelHandler::instace, nullptr);
}

TEST_F(LevelHandlerTest, SetTapInvertsSoALostReleaseLeavesTheFlagTheWrongWayRound) {
    LevelHandler& h = create();
    h.SetTap(); // press
    EXPECT_TRUE(h.b_Tap);
    h.SetTap(); // release
    EXPECT_FALSE(h.b_Tap);
    h.SetTap(); // a press whose release is lost
    h.SetTap(); // the next press reads as a release
    EXPECT_FALSE(h.b_Tap);
}

TEST_F(LevelHandlerTest, TheEngineAndRocketSoundsFollowTheEffectVolume) {
    game::GameParameter* parameters = nullptr;
    {
        eng::Scene::BuildBatch batch(engine.scene());
        parameters = &engine.scene().createObject("GameParameter").addComponent<game::GameParameter>();
    }
    LevelHandler& h = create();
    auto& engineSound = h.gameObject().addComponent<eng::AudioSource>();
    auto& rocket = h.gameObject().addComponent<eng::AudioSource>();
    h.a_UfoEngine = &engineSound;
    h.a_RocketBooster = &rocket;
    parameters->fSoundVolume = 0.25f;
    h.ChangeSoundVolume();
    EXPECT_EQ(engineSound.volume(), 0.25f);
    EXPECT_EQ(rocket.volume(), 0.25f);

    h.a_RocketBooster.reset(); // a missing source is skipped
    parameters->fSoundVolume = 0.5f;
    h.ChangeSoundVolume();
    EXPECT_EQ(engineSound.volume(), 0.5f);
    // The rocket's component still exists on the object; it keeps 0.25 because the handler's
    // reference to it was reset before the second call.
    EXPECT_EQ(rocket.volume(), 0.25f);
}

} // namespace
