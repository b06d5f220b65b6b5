// The game's own scenes in a headless engine, from the splash on, with the profile in a temporary
// folder and adverts that are ready at once.
#pragma once

#include "ads/ads_handler.h"
#include "audio/sound_bank.h"
#include "content/scenes.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/input/scripted_input.h"
#include "platform/input/ui_click.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/finder.h"
#include "platform/ui/toolkit.h"
#include "run/level_handler.h"
#include "run/quest_handler.h"
#include "support/globals.h"
#include "support/temp_dir.h"
#include "ui/game_bar_manager.h"
#include "vehicle/ufo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace test {

inline constexpr const char* kTestWebsite = "https://boostrun.example.net";

class ScreensTest : public ::testing::Test {
protected:
    TempDir dir;
    eng::Engine engine;
    glm::vec2 holdAt{0.0f}; // where the run's press area is held
    eng::PhysicsWorld physics{engine};
    eng::ScriptedInput input;

    ScreensTest() {
        game::resetGlobalsForTest();
        game::ProFile::Configure({dir.path(), 1});
        eng::AdServiceSettings s = game::adServiceSettings(eng::AdBehaviour::Ready);
        s.readyDelay = 0.0;
        engine.ads().configure(s);
        engine.addSystem(input);
        // With a web address, so the menus are measured and played with every button they can have.
        content::registerScenes(engine.scenes(), eng::ui::Localisation::defaultContentFolder(), kTestWebsite);
    }
    ~ScreensTest() override {
        engine.removeSystem(input);
        engine.scene().clearAll();
        game::resetGlobalsForTest();
    }

    // A stored player who has finished `runs` runs, so the menu comes instead of the first-run help.
    static void storedPlayer(int runs) {
        game::ProFile::LoadCurentPlayer();
        game::ProFile::str_ProFileData.strPlayerData[0].i_TotalLevelCount = runs;
    }

    void frame() { engine.runFrame(1.0 / 60.0); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // The level the menu scene passes through to (the first quest, for these players).
    static constexpr const char* kFirstLevel = "Level_01";

    // Runs frames from the splash until the first level is on and its fader has uncovered it.
    void toMenu() {
        ASSERT_TRUE(engine.start(content::kStartScene));
        for (int i = 0; i < 600 && engine.scenes().activeScene() != kFirstLevel; ++i)
            frame();
        ASSERT_EQ(engine.scenes().activeScene(), kFirstLevel);
        frames(60);
    }
    game::Ufo* vehicle() const {
        return game::LevelHandler::instace ? game::LevelHandler::instace->m_Ufo.get() : nullptr;
    }
    game::enumLevelHandlerState runState() const {
        return game::LevelHandler::instace ? game::LevelHandler::instace->en_LevelHandlerState
                                           : game::enumLevelHandlerState::LEVEL_IDLE;
    }
    // From the run HUD: wait for the start point, tap to jump, and once in flight press and keep
    // holding for the boost, as a player does. False if a step never came.
    bool jumpAndHold() {
        holdAt = centreOf("GameBar/HudAcceleration");
        for (int i = 0; i < 900 && !(vehicle() && vehicle()->b_StartPoint); ++i)
            frame();
        if (!vehicle() || !vehicle()->b_StartPoint)
            return false;
        frames(20); // onto the ramp
        input.pointerDown(holdAt);
        frames(3);
        input.pointerUp(holdAt);
        // A boost needs a frame of flight without the hold first.
        for (int i = 0; i < 120 && !(runState() == game::enumLevelHandlerState::LEVEL_PLAY &&
                                     game::LevelHandler::instace->b_NotTap);
             ++i)
            frame();
        if (runState() != game::enumLevelHandlerState::LEVEL_PLAY)
            return false;
        input.pointerDown(holdAt);
        frame();
        return true;
    }
    // The jump, then the hold until the boost is spent.
    bool playTheRun() {
        if (!jumpAndHold())
            return false;
        for (int i = 0; i < 300 && game::LevelHandler::instace->b_BoostEnable; ++i)
            frame();
        input.pointerUp(holdAt);
        frame();
        return !game::LevelHandler::instace->b_BoostEnable;
    }
    // Half-second silent stand-ins for the game's synthesised sounds, so that what plays can be
    // asserted. Before the first scene starts.
    void silentSounds() {
        for (const game::SynthInfo& sound : game::synthesisedSounds())
            engine.audio().clips().add(std::make_shared<const eng::AudioClip>(
                sound.name, sound.channels,
                std::vector<std::int16_t>(
                    static_cast<std::size_t>(eng::AudioClip::kSampleRate / 2 * sound.channels), 0)));
    }
    bool shown(const char* path) const {
        eng::GameObject* o = eng::ui::findObject(const_cast<eng::Engine&>(engine).scene(), path);
        return o && o->activeInHierarchy();
    }
    bool click(const char* path) { return eng::ui::click(engine, path); }
    std::string text(const char* path) const {
        return eng::ui::labelText(const_cast<eng::Engine&>(engine).scene(), path);
    }
    void pressBack() {
        input.press(eng::Button::Back);
        frame();
        input.release(eng::Button::Back);
        frame();
    }
    // Where the widget at `path` is on the screen, in window pixels.
    glm::vec2 centreOf(const char* path) {
        engine.ui().layout();
        eng::GameObject* o = eng::ui::findObject(engine.scene(), path);
        EXPECT_NE(o, nullptr) << path;
        auto* w = o ? o->getComponent<eng::ui::Widget>() : nullptr;
        return w ? w->rect().center() : glm::vec2(0.0f);
    }
};

} // namespace test
