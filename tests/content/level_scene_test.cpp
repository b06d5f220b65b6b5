// Every shipped level builds into a scene that stands still until the run starts: the vehicle rests
// at the start on the ground, each wall and object of the file is there, and the scene carries the
// quest list of every level.
#include "content/level_scene.h"

#include "run/level_handler.h"
#include "run/quest_handler.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/localisation.h"
#include "support/globals.h"
#include "vehicle/ufo.h"
#include "world/destructibles.h"

#include <gtest/gtest.h>

namespace content {
namespace {

TEST(LevelScenes, EveryLevelBuildsAndRestsAtItsStart) {
    const std::vector<LevelData> levels = loadLevels(eng::ui::Localisation::defaultContentFolder());
    ASSERT_GE(levels.size(), 5u);
    for (const LevelData& data : levels) {
        SCOPED_TRACE(data.scene);
        game::resetGlobalsForTest();
        eng::Engine engine;
        eng::PhysicsWorld physics(engine);
        registerLevelScenes(engine.scenes(), levels);
        engine.start(data.scene);
        for (int i = 0; i < 100; ++i)
            engine.runFrame(0.02);

        ASSERT_NE(game::LevelHandler::instace, nullptr);
        game::Ufo* ufo = game::LevelHandler::instace->m_Ufo.get();
        ASSERT_NE(ufo, nullptr);
        const glm::vec3 at = ufo->transform().position();
        EXPECT_NEAR(at.z, data.vehicleStartZ, 0.05f) << "nothing pushes the vehicle before the run";
        EXPECT_NEAR(at.y, 0.45f, 0.1f) << "standing on the ground";

        int walls = 0, objects = 0;
        for (const auto& o : engine.scene().objects()) {
            walls += o->getComponent<game::WallTrigers>() != nullptr;
            objects += o->getComponent<game::ComplexDestroyable>() != nullptr ||
                       o->getComponent<game::Destroyable>() != nullptr;
        }
        EXPECT_EQ(walls, static_cast<int>(data.walls.size()));
        EXPECT_GE(objects, static_cast<int>(data.objects.size()));

        ASSERT_NE(game::QuestHandler::instance, nullptr);
        ASSERT_EQ(game::QuestHandler::instance->m_QuestList.size(), levels.size());
        for (std::size_t i = 0; i < levels.size(); ++i)
            EXPECT_EQ(game::QuestHandler::instance->m_QuestList[i].s_Level, levels[i].scene);
    }
    game::resetGlobalsForTest();
}

TEST(LevelScenes, LevelsAreOrderedByFileAndGrowLonger) {
    const std::vector<LevelData> levels = loadLevels(eng::ui::Localisation::defaultContentFolder());
    for (std::size_t i = 1; i < levels.size(); ++i) {
        EXPECT_LT(levels[i - 1].scene, levels[i].scene);
        EXPECT_LT(levels[i - 1].trackLength, levels[i].trackLength);
    }
}

TEST(LevelScenes, AFolderWithoutLevelsIsRefused) {
    EXPECT_THROW(loadLevels(std::filesystem::temp_directory_path() / "boostrun-no-such-folder"),
                 LevelDataError);
}

} // namespace
} // namespace content
