// A figure far from the camera is posed less often: the interval follows the distance, is looked at
// again as the camera moves, and falls back to every frame without a camera.
#include "crowd/pose_distance.h"
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Places a camera at chosen distances from a figure and reads back the pose interval that the
// distance component sets on the figure's animation. The component looks at the distance every
// checkEvery frames, so a test moves the camera first and then runs at least that many frames
// before it reads the interval. The figure stands away from the origin, so measuring from the
// origin would give other results.
struct Viewed {
    eng::Engine engine;
    eng::GameObject& camera = engine.scene().createObject("Camera");
    eng::GameObject& figure = engine.scene().createObject("Figure");
    eng::Animation& anim = figure.addComponent<eng::Animation>();
    game::PoseByDistance* distance = nullptr;

    explicit Viewed(bool withCamera) {
        eng::Scene::BuildBatch batch(engine.scene());
        figure.transform().setPosition({14.0f, 0.0f, 50.0f});
        distance = &figure.addComponent<game::PoseByDistance>();
        distance->checkEvery = 4;
        if (withCamera)
            distance->viewer = &camera;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(0.02);
    }
};

TEST(PoseByDistance, TheIntervalFollowsTheCamerasDistance) {
    Viewed v(true);
    struct Case {
        float metres;
        int interval;
    };
    // The cases share one scene and run in order: after 100 m has raised the interval to 4, the
    // last case at 20 m shows that it also comes down again.
    for (const Case c :
         {Case{10.0f, 1}, Case{30.0f, 1}, Case{45.0f, 2}, Case{60.0f, 2}, Case{100.0f, 4}, Case{20.0f, 1}}) {
        v.camera.transform().setPosition(v.figure.transform().position() + glm::vec3(0.0f, 0.0f, -c.metres));
        v.frames(v.distance->checkEvery);
        EXPECT_EQ(v.anim.poseInterval(), c.interval) << c.metres << " m";
    }
}

TEST(PoseByDistance, WithoutACameraOrOnceItIsGoneTheFigureIsPosedOnEveryFrame) {
    Viewed none(false);
    // Starts at 4, so the 1 read below has to be set by the component and cannot be a leftover
    // default.
    none.anim.setPoseInterval(4);
    none.frames(none.distance->checkEvery);
    EXPECT_EQ(none.anim.poseInterval(), 1);

    Viewed v(true);
    // About 250 m from the figure at z = 50, well beyond the 100 m that already gives an interval
    // of 4.
    v.camera.transform().setPosition({0.0f, 0.0f, -200.0f});
    v.frames(v.distance->checkEvery);
    ASSERT_EQ(v.anim.poseInterval(), 4) << "the premise: far from the camera";
    v.engine.scene().destroy(v.camera);
    v.frames(v.distance->checkEvery + 1);
    EXPECT_EQ(v.anim.poseInterval(), 1);
}

} // namespace
