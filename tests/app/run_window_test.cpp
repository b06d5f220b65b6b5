// The game with a window, end to end: the RenderTest screenshot a player would see, the splash's
// first frames, and the one-line failures when there is no display or no OpenGL 3.3.
#include "app/run.h"
#include "content/dev/dev_scenes.h"
#include "content/scenes.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "support/globals.h"
#include "support/picture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using test::Rect;
using test::Rgb;

// Runs the whole game through app::run and judges it from outside: by exit code, by the PNG left
// on disk and by captured log lines. The fixture gives each test its own folder and resets the
// game's globals on both sides of it, since every run shares one process. For the picture, a
// second engine builds the same scene and projects the wall to pixels, and the share of
// brick-coloured pixels is then compared inside and around that place. The failure tests change
// environment variables before the run and put them back afterwards.
class RunWindow : public ::testing::Test {
protected:
    test::TempDir dir;
    RunWindow() { game::resetGlobalsForTest(); }
    ~RunWindow() override { game::resetGlobalsForTest(); }

    app::Options screenshot(const std::filesystem::path& file, int width, int height) {
        app::Options o;
        o.dataDir = dir.path() / "data";
        o.seed = 1;
        o.level = content::kRenderTestScene;
        o.screenSize = {width, height};
        o.screenshot = file;
        return o;
    }
};

// Red must beat green and blue by half again: (150, 80, 70) passes since 150 > 120 and 150 > 105,
// while a grey of 150 fails. The floor of 60 keeps out near-black pixels such as (10, 5, 5), which
// have the ratio but no visible colour.
bool isBrick(const Rgb& c) {
    return c.r > 60 && c.r > c.g * 3 / 2 && c.r > c.b * 3 / 2;
}

// Where the wall's bricks must land in a picture of `size`, worked out from the scene itself.
Rect expectedWall(glm::ivec2 size) {
    eng::Engine engine;
    content::registerScenes(engine.scenes());
    EXPECT_TRUE(engine.start(content::kRenderTestScene));
    const eng::GameObject* wall = engine.scene().findObject("BrickWall");
    const eng::GameObject* cameraObject = engine.scene().findObject("Main Camera");
    EXPECT_TRUE(wall && cameraObject);
    // ASSERT macros cannot be used in a function that returns a value, so a missing object gives
    // an empty rectangle, and the caller's size assertions then stop the test.
    if (!wall || !cameraObject)
        return {0, 0, 0, 0};
    const eng::Camera& camera = *cameraObject->getComponent<eng::Camera>();
    // Both sides are cast first, as integer division would turn 640 / 360 into 1 instead of 1.78.
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    // The bounds start inside out, so the first projected corner sets both of them.
    glm::vec2 lo(1e9f), hi(-1e9f);
    int bricks = 0;
    for (const eng::Transform* brick : wall->transform().children()) {
        if (brick->gameObject().name() != "Brick")
            continue;
        ++bricks;
        // The three low bits of the number pick a side on x, y and z: corner 5 (binary 101) is
        // (0.5, -0.5, 0.5). All eight are projected because any of them may be the outermost on
        // screen.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local((corner & 1) - 0.5f, ((corner >> 1) & 1) - 0.5f,
                                  ((corner >> 2) & 1) - 0.5f);
            const glm::vec3 v = camera.worldToViewportPoint(brick->transformPoint(local), aspect);
            // Viewport y grows upwards but picture rows grow downwards, hence the flip: y = 0.75
            // in a picture 360 high is row 90.
            const glm::vec2 px(v.x * size.x, (1.0f - v.y) * size.y);
            lo = glm::min(lo, px);
            hi = glm::max(hi, px);
        }
    }
    // Without the count, a wall with bricks missing would only give a smaller rectangle, and the
    // picture could still match it.
    EXPECT_EQ(bricks, 500);
    return {static_cast<int>(lo.x), static_cast<int>(lo.y), static_cast<int>(hi.x), static_cast<int>(hi.y)};
}

// The share is added on each side, so 0.08 widens the rectangle by 16% in all. A negative share
// shrinks it: width 200 at -0.04 moves both edges 8 pixels inwards.
Rect grown(const Rect& r, double share) {
    const int dx = static_cast<int>(r.width() * share), dy = static_cast<int>(r.height() * share);
    return {r.x0 - dx, r.y0 - dy, r.x1 + dx, r.y1 + dy};
}

TEST_F(RunWindow, RenderTestScreenshotShowsSkyGroundAndTheWallWhereItBelongs) {
    const auto file = dir.path() / "rendertest.png";
    ASSERT_EQ(app::run(screenshot(file, 640, 360)), 0);
    eng::Picture p;
    ASSERT_TRUE(test::loadPng(file, p)) << file;
    ASSERT_EQ(p.size, glm::ivec2(640, 360));
    EXPECT_GT(test::distinctColours(p), 1000u) << "a picture, not a flat fill";

    // Sky and ground are averaged over the top and bottom tenth of the picture, 36 of 360 rows
    // each.
    const Rgb sky = test::average(p, {0, 0, 640, 36});
    const Rgb ground = test::average(p, {0, 324, 640, 360});
    EXPECT_GT(sky.distance(ground), 60);
    EXPECT_GT(sky.b, sky.g) << "the sky is blue";
    EXPECT_GT(ground.g, ground.b) << "the ground is green";

    const Rect wall = expectedWall(p.size);
    // A tiny rectangle would leave too few pixels for the fractions below to mean anything.
    ASSERT_GT(wall.width(), 100);
    ASSERT_GT(wall.height(), 40);
    EXPECT_GT(test::fraction(p, grown(wall, -0.04), isBrick), 0.75) << "bricks cover the wall's place";
    // A ring just outside the wall: sky, ground and the other objects, hardly any brick.
    EXPECT_LT(test::fractionBetween(p, grown(wall, 0.08), grown(wall, 0.02), isBrick), 0.02)
        << "no bricks where the wall is not";
}

bool isTitleOrange(const Rgb& c) {
    return c.r > 200 && c.g > 100 && c.g < 175 && c.b < 90;
}
bool isGoldOrWhite(const Rgb& c) {
    return c.r > 200 && c.g > 170;
}

// The game from its start: the splash's title is on screen from the very first frame, and the banner,
// ready after a second, stays away until the menu.
class RunWindowSplash : public RunWindow, public ::testing::WithParamInterface<int> {};

TEST_P(RunWindowSplash, ShowsTheTitleAndNoBanner) {
    const auto file = dir.path() / "splash.png";
    app::Options o = screenshot(file, 640, 360);
    o.level.clear();
    o.frames = GetParam();
    ASSERT_EQ(app::run(o), 0);
    eng::Picture p;
    ASSERT_TRUE(test::loadPng(file, p)) << file;
    // "Boost Run" in orange across the middle, 30 units above the centre.
    EXPECT_GT(test::fraction(p, {70, 130, 570, 200}, isTitleOrange), 0.05);
    EXPECT_EQ(test::fraction(p, {0, 0, 640, 120}, isTitleOrange), 0.0);
    // Where the banner's strip would be (its gold tag, its white line): plain navy.
    EXPECT_EQ(test::fraction(p, {220, 325, 420, 360}, isGoldOrWhite), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Frames, RunWindowSplash, ::testing::Values(1, 90),
                         [](const auto& info) { return "frame_" + std::to_string(info.param); });

TEST_F(RunWindow, WithFramesTheScreenshotIsOfTheLastFrame) {
    ASSERT_EQ(app::run(screenshot(dir.path() / "first.png", 320, 180)), 0);
    app::Options later = screenshot(dir.path() / "later.png", 320, 180);
    later.frames = 90; // the box turns 30 degrees a second
    ASSERT_EQ(app::run(later), 0);
    eng::Picture a, b;
    ASSERT_TRUE(test::loadPng(dir.path() / "first.png", a));
    ASSERT_TRUE(test::loadPng(dir.path() / "later.png", b));
    // Seed, level and size are the same in both runs, so only the frames in between can make the
    // pixels differ.
    EXPECT_NE(a.rgba, b.rgba);
}

TEST_F(RunWindow, AScreenshotThatCannotBeWrittenFails) {
    eng::log::Capture log;
    EXPECT_EQ(app::run(screenshot(dir.path() / "no" / "such" / "folder" / "x.png", 320, 180)), 1);
    EXPECT_TRUE(log.contains("screenshot not saved"));
}

TEST_F(RunWindow, NoOpenGL33IsOneLineAndExitOne) {
    // Mesa then offers only OpenGL 3.0, as an old driver would.
    ::setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
    eng::log::Capture log;
    app::Options o = screenshot(dir.path() / "x.png", 320, 180);
    // EXPECT, not ASSERT: a failure must still reach the unsetenv below, or later tests in this
    // process would run with the override.
    EXPECT_EQ(app::run(o), 1);
    ::unsetenv("MESA_GL_VERSION_OVERRIDE");
    EXPECT_EQ(log.count("OpenGL 3.3 core profile is not available"), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.png"));
}

// Without a display SDL may still draw off screen (fine for a picture), but a game nobody can see is
// not started.
TEST_F(RunWindow, WithoutADisplayTheGameIsNotPlayed) {
    const char* display = std::getenv("DISPLAY");
    // Copied, because the pointer from getenv may not outlive the unsetenv below.
    const std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    eng::log::Capture log;
    app::Options play = screenshot(dir.path() / "x.png", 160, 90);
    play.screenshot.reset();
    // The exit code is kept and checked only after DISPLAY is back for the tests that follow.
    const int exitCode = app::run(play);
    if (!saved.empty())
        ::setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(log.count("no display to open a window on"), 1u);
}

TEST_F(RunWindow, NoDisplayIsOneLineAndExitOne) {
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    eng::log::Capture log;
    app::Options o = screenshot(dir.path() / "x.png", 320, 180);
    // With no screenshot wanted, drawing off screen is no way out, and the x11 driver set above
    // keeps SDL from choosing another one.
    o.screenshot.reset();
    o.frames = 1;
    EXPECT_EQ(app::run(o), 1);
    if (!saved.empty())
        ::setenv("DISPLAY", saved.c_str(), 1);
    ::unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(log.count("no display to open a window on"), 1u);
    EXPECT_EQ(log.count("--headless"), 1u) << "it says what to do instead";
}

} // namespace
