// Every shipped level builds into a scene that stands still until the run starts: the vehicle rests
// at the start on the ground, each wall and object of the file is there, and the scene carries the
// quest list of every level.
#include "content/level_scene.h"

#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/localisation.h"
#include "run/level_handler.h"
#include "run/quest_handler.h"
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

// The colour of the built car's body, read from the scene: what the player sees.
glm::vec4 chassisColour(eng::Engine& engine) {
    for (const auto& o : engine.scene().objects())
        if (o->name() == "Chassis")
            if (auto* mesh = o->getComponent<eng::MeshRenderer>())
                return mesh->material.color;
    return glm::vec4(-1.0f);
}

struct SelectionCase {
    const char* name;
    int car;            // i_Car: the highest vehicle owned
    int select;         // i_SelectCar as the store gave it
    std::size_t builds; // the vehicle the level builds
    int selectAfter;    // i_SelectCar after the build: a mended value is written back
};

class LevelVehicle : public testing::TestWithParam<SelectionCase> {};

// The level builds the selected vehicle when the player owns it; any other value builds vehicle 0
// and is mended in the record, never a crash.
TEST_P(LevelVehicle, BuildsTheSelectedOwnedVehicle) {
    const SelectionCase& c = GetParam();
    const std::vector<LevelData> levels = loadLevels(eng::ui::Localisation::defaultContentFolder());
    const std::vector<VehicleEntry> vehicles = loadVehicles(eng::ui::Localisation::defaultContentFolder());
    ASSERT_GE(vehicles.size(), 5u);
    game::resetGlobalsForTest();
    game::ProFile::str_PlayerData.i_Car = c.car;
    game::ProFile::str_PlayerData.i_SelectCar = c.select;
    {
        eng::Engine engine;
        eng::PhysicsWorld physics(engine);
        registerLevelScenes(engine.scenes(), levels, vehicles);
        engine.start(levels.front().scene);
        engine.runFrame(0.02);
        ASSERT_NE(game::LevelHandler::instace, nullptr);
        EXPECT_EQ(chassisColour(engine), glm::vec4(vehicles[c.builds].paint, 1.0f));
        EXPECT_EQ(game::ProFile::str_PlayerData.i_SelectCar, c.selectAfter);
    }
    game::resetGlobalsForTest();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelVehicle,
    testing::Values(SelectionCase{"Fresh", 0, 0, 0, 0}, SelectionCase{"Owned", 2, 2, 2, 2},
                    SelectionCase{"OwnedLower", 3, 1, 1, 1}, SelectionCase{"NotOwned", 1, 3, 0, 0},
                    SelectionCase{"Negative", 2, -1, 0, 0}, SelectionCase{"BeyondTheList", 40, 17, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace content
