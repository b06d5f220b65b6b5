// The first level as the run camera shows it before the run: the spectators stand and walk beside
// the track where the camera sees them. Close pictures of the figures standing, walking and
// greeting are written beside the test binary, for a look by eye.
#include "content/level_scene.h"
#include "crowd/npc_ai.h"
#include "crowd/npc_enemy_manager.h"
#include "crowd/player_ai.h"
#include "persistence/profile.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/physics_world.h"
#include "platform/render/debug_panel.h"
#include "platform/render/renderer.h"
#include "platform/ui/localisation.h"
#include "support/gl_fixture.h"
#include "support/globals.h"

#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace {

class SpectatorsPicture : public test::GlTest {
protected:
    std::unique_ptr<eng::PhysicsWorld> physics;
    eng::Camera* runCamera = nullptr;
    std::vector<eng::GameObject*> spectators;

    void SetUp() override {
        game::resetGlobalsForTest();
        game::ProFile::Configure({dir.path(), 1});
        open(640, 360);
        physics = std::make_unique<eng::PhysicsWorld>(engine);
        const auto levels = content::loadLevels(eng::ui::Localisation::defaultContentFolder());
        content::registerLevelScenes(engine.scenes(), levels);
        ASSERT_TRUE(engine.start("Level_01"));
        // The menus would cover the field.
        if (eng::GameObject* bar = engine.scene().findObject("GameBar"))
            bar->setActive(false);
        for (const auto& o : engine.scene().objects()) {
            if (auto* c = o->getComponent<eng::Camera>(); c && c->isActiveAndEnabled())
                runCamera = c;
            if (o->getComponent<eng::NavAgent>())
                spectators.push_back(o.get());
        }
        ASSERT_NE(runCamera, nullptr);
    }
    void TearDown() override {
        engine.scene().clearAll();
        physics.reset();
        game::resetGlobalsForTest();
    }
    void play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i)
            frame();
    }
    // A picture from a camera beside the track, looking at `at`.
    eng::Picture closeUp(const glm::vec3& from, const glm::vec3& at, const char* file) {
        runCamera->setEnabled(false);
        eng::GameObject& o = engine.scene().createObject("CloseUp");
        o.transform().setPosition(from);
        o.transform().setRotation(glm::quatLookAtLH(glm::normalize(at - from), glm::vec3(0, 1, 0)));
        auto& camera = o.addComponent<eng::Camera>();
        camera.fieldOfView = 40.0f;
        const eng::Picture p = frame();
        EXPECT_TRUE(eng::writePng(file, p.size, p.rgba).ok);
        engine.scene().destroy(o);
        runCamera->setEnabled(true);
        return p;
    }
};

TEST_F(SpectatorsPicture, TheRunCameraSeesTheSpectatorsBesideTheTrack) {
    ASSERT_GE(spectators.size(), 20u);
    play(2.0);
    const eng::Picture with = frame();
    EXPECT_TRUE(eng::writePng("spectators_run_camera.png", with.size, with.rgba).ok);
    // Where each figure's chest lands in the picture, and the same picture without the figures.
    const float aspect = static_cast<float>(with.size.x) / static_cast<float>(with.size.y);
    std::vector<glm::ivec2> chests;
    for (eng::GameObject* s : spectators) {
        const glm::vec3 v =
            runCamera->worldToViewportPoint(s->transform().position() + glm::vec3(0, 1.25f, 0), aspect);
        chests.push_back({static_cast<int>(v.x * static_cast<float>(with.size.x)),
                          static_cast<int>((1.0f - v.y) * static_cast<float>(with.size.y))});
        EXPECT_GT(v.z, 0.0f) << "in front of the camera";
    }
    for (eng::GameObject* s : spectators)
        s->setActive(false);
    const eng::Picture without = frame();
    int seen = 0;
    for (const glm::ivec2& c : chests) {
        if (c.x < 0 || c.y < 0 || c.x >= with.size.x || c.y >= with.size.y)
            continue;
        seen += test::rgb(with, c.x, c.y).distance(test::rgb(without, c.x, c.y)) > 40;
    }
    EXPECT_GE(seen, 20) << "of " << spectators.size() << " spectators";
    // Beside the track only: the lane in front of the car is the same in both pictures.
    EXPECT_EQ(test::rgb(with, 320, 300).distance(test::rgb(without, 320, 300)), 0);
}

TEST_F(SpectatorsPicture, CloseUpsStandingWalkingAndGreeting) {
    play(1.5);
    // The strollers on their way to the ramp, and the group standing by it.
    const eng::Picture walking =
        closeUp({6.0f, 1.7f, -36.0f}, {14.0f, 1.0f, -26.0f}, "spectators_walking.png");
    const eng::Picture standing =
        closeUp({5.0f, 1.6f, -11.0f}, {12.0f, 1.0f, -4.0f}, "spectators_standing.png");
    play(2.0); // the standing groups' first wait of 3 s is over: they greet
    int greeting = 0;
    for (eng::GameObject* s : spectators)
        if (auto* ai = s->getComponent<game::Npc_AI>(); ai && ai->m_EnemyManager)
            greeting += ai->m_EnemyManager->animationState == &game::Npc_EnemyManager::Hi_01;
    EXPECT_GE(greeting, 5) << "the group at the ramp waves";
    const eng::Picture waving =
        closeUp({5.0f, 1.6f, -11.0f}, {12.0f, 1.0f, -4.0f}, "spectators_greeting.png");
    // The figures are drawn: the pictures hold more than sky and grass.
    const auto figure = [](const test::Rgb& c) {
        return !(c.g >= c.r && c.g >= c.b) && !(c.b > c.r && c.b > c.g);
    };
    for (const eng::Picture* p : {&walking, &standing, &waving})
        EXPECT_GT(test::fraction(*p, {0, 0, p->size.x, p->size.y}, figure), 0.01);
    // A raised arm changes the picture of the same group.
    int changed = 0;
    for (int y = 0; y < standing.size.y; ++y)
        for (int x = 0; x < standing.size.x; ++x)
            changed += test::rgb(standing, x, y).distance(test::rgb(waving, x, y)) > 60;
    EXPECT_GT(changed, 200);
}

TEST_F(SpectatorsPicture, TheInspectorDrawsTheWaypointPaths) {
    open(1280, 720); // room beside the panel
    play(0.5);
    const auto pathGreen = [](const test::Rgb& c) { return c.distance({51, 230, 76}) < 40; };
    const eng::Picture plain = frame();
    desktop->renderer().debugPanel().setVisible(true);
    frame(); // the paths hear that they are wanted
    const eng::Picture paths = frame();
    EXPECT_TRUE(eng::writePng("spectators_paths.png", paths.size, paths.rgba).ok);
    const test::Rect field{460, 150, paths.size.x, paths.size.y}; // beside the panel
    EXPECT_LT(test::fraction(plain, field, pathGreen), 0.0001);
    EXPECT_GT(test::fraction(paths, field, pathGreen), 0.0005);
    desktop->renderer().debugPanel().setShowShapes(false);
    frame();
    EXPECT_LT(test::fraction(frame(), field, pathGreen), 0.0001) << "switched off in the panel";
}

} // namespace
