// The saucer body and the bobbing float: motion around the start height with the game clock,
// other axes left alone, and the saucer's turns.
#include "camera/bobbing_ufo.h"
#include "vehicle/ufo_body.h"

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The parent is created through the engine, so the engine has to be declared first.
struct World {
    eng::Engine engine;
    eng::GameObject& parent = engine.scene().createObject("Parent");
    void run(int frames, double seconds = 0.02) {
        for (int i = 0; i < frames; ++i)
            engine.runFrame(seconds);
    }
    float clock() { return static_cast<float>(engine.time().time()); }
};

// The start height is taken in world space, 10 + 2 = 12, and the sine of the game clock is added
// to it. After the move to (7, 0, -4) the height must return to the curve around 12, while x and z
// keep the values written from outside.
TEST(BobbingUfo, FloatsAroundItsStartHeightAndLeavesXAndZToOthers) {
    World w;
    w.parent.transform().setPosition({0, 10, 0});
    eng::GameObject& o = w.engine.scene().createObject("Coin", &w.parent.transform());
    o.transform().setLocalPosition({1, 2, 3}); // world height 12
    auto& bob = o.addComponent<game::bobbingUFO>();
    bob.floatStrength = 0.5f;
    w.run(10);
    EXPECT_NEAR(o.transform().position().y, 12.0f + 0.5f * std::sin(w.clock()), 1e-4f);
    o.transform().setPosition({7, 0, -4}); // something else moves it along
    w.run(30);
    const glm::vec3 p = o.transform().position();
    EXPECT_NEAR(p.x, 7.0f, 1e-4f);
    EXPECT_NEAR(p.z, -4.0f, 1e-4f);
    EXPECT_NEAR(p.y, 12.0f + 0.5f * std::sin(w.clock()), 1e-4f);
}

// The start height here is the local 1, not the world 101. After 40 frames the clock stands near
// 0.8 s, where the sine is about 0.72, so the single call lifts the saucer clearly, to about 2.43.
TEST(UfoBody, LevitationMovesOnlyWhenAskedAroundTheLocalStart) {
    World w;
    w.parent.transform().setPosition({0, 100, 0});
    eng::GameObject& o = w.engine.scene().createObject("Saucer", &w.parent.transform());
    o.transform().setLocalPosition({2, 1, 5});
    auto& ufo = o.addComponent<game::UfoBody>();
    ufo.f_LevitationStrength = 2.0f;
    w.run(40);
    EXPECT_EQ(o.transform().localPosition(), glm::vec3(2, 1, 5)) << "no motion of its own each frame";
    ufo.SetLevitation();
    EXPECT_NEAR(o.transform().localPosition().y, 1.0f + 2.0f * std::sin(w.clock()), 1e-4f);
    EXPECT_EQ(o.transform().localPosition().x, 2.0f);
    EXPECT_EQ(o.transform().localPosition().z, 5.0f);
}

// The zero velocity first turns the saucer away from its start rotation, so the blend at ratio 0
// must bring back the one remembered from the first frame. The absolute dot product accepts either
// sign of the quaternion.
TEST(UfoBody, TurnsLikeTheCarBody) {
    World w;
    eng::GameObject& o = w.engine.scene().createObject("Saucer", &w.parent.transform());
    const glm::quat start = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    o.transform().setRotation(start);
    auto& ufo = o.addComponent<game::UfoBody>();
    w.run(1);
    ufo.SetOrientation({0, 0, 0});
    EXPECT_EQ(o.transform().rotation(), glm::quat(1, 0, 0, 0));
    ufo.SetRotatinTo(glm::quat(1, 0, 0, 0), 0.0f);
    EXPECT_NEAR(std::abs(glm::dot(o.transform().rotation(), start)), 1.0f, 1e-5f);
}

} // namespace
