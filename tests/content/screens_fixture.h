// The game's own scenes in a headless engine, from the splash on, with the profile in a temporary
// folder and adverts that are ready at once.
#pragma once

#include "ads/ads_handler.h"
#include "content/scenes.h"
#include "core/game_parameter.h"
#include "core/quest_handler.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/input/scripted_input.h"
#include "platform/ui/finder.h"
#include "support/globals.h"
#include "support/temp_dir.h"
#include "ui/game_bar_manager.h"

#include <gtest/gtest.h>

#include <string>

namespace test {

class ScreensTest : public ::testing::Test {
protected:
    TempDir dir;
    eng::Engine engine;
    eng::ScriptedInput input;

    ScreensTest() {
        game::resetGlobalsForTest();
        game::ProFile::Configure({dir.path(), 1});
        eng::AdServiceSettings s = game::adServiceSettings(eng::AdBehaviour::Ready);
        s.readyDelay = 0.0;
        engine.ads().configure(s);
        engine.addSystem(input);
        content::registerScenes(engine.scenes());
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
    // Runs frames until the menu scene is on and its fader has uncovered it.
    void toMenu() {
        ASSERT_TRUE(engine.start(content::kStartScene));
        for (int i = 0; i < 600 && engine.scenes().activeScene() != content::kMenuScene; ++i)
            frame();
        ASSERT_EQ(engine.scenes().activeScene(), content::kMenuScene);
        frames(60);
    }
    // The menu scene stands in for a level here: the results buttons load the quest's level, so it
    // is given a quest list that leads back to itself.
    void questsLeadBackToTheMenu() {
        {
            eng::Scene::BuildBatch batch(engine.scene());
            auto& quests = engine.scene().createObject("Quests").addComponent<game::QuestHandler>();
            quests.m_QuestList = {game::Quest{0, content::kMenuScene, "", "", 0.0f, 0}};
        }
        frame();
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
