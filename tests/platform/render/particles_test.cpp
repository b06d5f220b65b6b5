// How particle systems are drawn: camera-facing soft sprites where the particles project, nothing
// from hidden systems, glow and smoke blending, depth against the scene, and one draw for many.
#include "support/gl_fixture.h"

#include "platform/anim/particle_system.h"
#include "platform/render/particle_look.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>

namespace {

using eng::PrimitiveType;
using test::Rect;
using test::Rgb;

bool isGreen(const Rgb& c) {
    return c.g > 40 && c.r < 20 && c.b < 20;
}

class Particles : public test::GlTest {
protected:
    // Particles that stand still and keep their look: what is drawn depends on the renderer only.
    static eng::ParticleSettings still(glm::vec4 color, float size) {
        eng::ParticleSettings s;
        s.emitting = false;
        s.speedMin = s.speedMax = 0.0f;
        s.lifetimeMin = s.lifetimeMax = 100.0f;
        s.startSize = s.endSize = size;
        s.startColor = s.endColor = color;
        return s;
    }
    eng::ParticleSystem& emitter(glm::vec3 at, glm::vec4 color, float size, int count = 1,
                                 eng::Transform* parent = nullptr) {
        eng::GameObject& o = engine.scene().createObject("emitter", parent);
        o.transform().setLocalPosition(at);
        eng::ParticleSettings s = still(color, size);
        s.maxParticles = static_cast<std::size_t>(std::max(count, 1));
        auto& system = o.addComponent<eng::ParticleSystem>(s);
        system.emit(count);
        return system;
    }
    // Where a world point lands in the picture (pixels from the top left).
    glm::vec2 project(const eng::Camera& c, glm::vec3 world, glm::ivec2 size) const {
        const glm::vec3 v = c.worldToViewportPoint(world, static_cast<float>(size.x) / size.y);
        return {v.x * size.x, (1.0f - v.y) * size.y};
    }
};

struct ViewCase {
    const char* name;
    glm::vec3 euler; // the camera's
};

class FacingTheCamera : public Particles, public ::testing::WithParamInterface<ViewCase> {};

// The sprite is round and as wide as the particle's size wherever the camera looks: a quad laid in
// a fixed world plane would be squashed or edge-on in some of these views.
TEST_P(FacingTheCamera, ASpriteShowsWhereItsParticleProjects) {
    eng::Camera& cam = camera();
    cam.transform().setPosition({1, 2, -3});
    cam.transform().setLocalEulerAngles(GetParam().euler);
    const eng::Transform& t = cam.transform();
    const float distance = 6.0f, size = 1.0f;
    const glm::vec3 at = t.position() + t.forward() * distance + t.right() * 1.5f + t.up() * 0.5f;
    emitter(at, {0, 1, 0, 1}, size);
    const eng::Picture& p = frame();
    EXPECT_EQ(stats().particles, 1);

    const Rect blob = test::boundsOf(p, isGreen);
    ASSERT_FALSE(blob.empty()) << "nothing drawn";
    const glm::vec2 centre = project(cam, at, p.size);
    EXPECT_NEAR((blob.x0 + blob.x1) * 0.5, centre.x, 2.0);
    EXPECT_NEAR((blob.y0 + blob.y1) * 0.5, centre.y, 2.0);
    // Diameter on screen of `size` at `distance` (60 degree vertical view); the faint rim is below
    // the colour threshold, so the visible blob is a little smaller.
    const double diameter = p.size.y * (size / distance) / (2.0 * std::tan(glm::radians(30.0)));
    EXPECT_GT(blob.width(), 0.65 * diameter);
    EXPECT_LE(blob.width(), diameter + 2);
    EXPECT_NEAR(static_cast<double>(blob.width()) / blob.height(), 1.0, 0.1) << "round, not squashed";
    // Soft: bright in the middle, fading to the rim.
    const Rgb middle = test::rgb(p, static_cast<int>(centre.x), static_cast<int>(centre.y));
    const Rgb nearRim = test::rgb(p, static_cast<int>(centre.x + 0.4 * diameter), static_cast<int>(centre.y));
    EXPECT_GT(middle.g, 200);
    EXPECT_LT(nearRim.g, middle.g / 2);
    // And nothing at all outside the particle's own square.
    const int half = static_cast<int>(std::ceil(diameter / 2)) + 2;
    const Rect around{static_cast<int>(centre.x) - half, static_cast<int>(centre.y) - half,
                      static_cast<int>(centre.x) + half, static_cast<int>(centre.y) + half};
    EXPECT_EQ(test::fractionBetween(p, {0, 0, p.size.x, p.size.y}, around,
                                    [](const Rgb& c) { return c.r + c.g + c.b > 0; }),
              0.0);
}

INSTANTIATE_TEST_SUITE_P(Views, FacingTheCamera,
                         ::testing::Values(ViewCase{"ahead", {0, 0, 0}}, ViewCase{"turned", {0, 90, 0}},
                                           ViewCase{"looking_down", {70, 30, 0}},
                                           ViewCase{"rolled", {0, -40, 35}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HiddenCase {
    const char* name;
    std::function<void(eng::ParticleSystem&, eng::GameObject& parent)> change;
};

class HiddenSystem : public Particles, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenSystem, DrawsNothing) {
    camera();
    eng::GameObject& parent = engine.scene().createObject("parent");
    eng::ParticleSystem& system = emitter({0, 0, 4}, {0, 1, 0, 1}, 1.0f, 20, &parent.transform());
    ASSERT_TRUE(isGreen(test::rgb(frame(), 160, 120))) << "visible to begin with";
    GetParam().change(system, parent);
    const eng::Picture& p = frame();
    EXPECT_TRUE(test::boundsOf(p, isGreen).empty());
    EXPECT_EQ(stats().particles, 0);
    EXPECT_EQ(stats().particleDrawCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenSystem,
    ::testing::Values(
        HiddenCase{"disabled_system", [](eng::ParticleSystem& s, eng::GameObject&) { s.setEnabled(false); }},
        HiddenCase{"inactive_object",
                   [](eng::ParticleSystem& s, eng::GameObject&) { s.gameObject().setActive(false); }},
        HiddenCase{"inactive_parent", [](eng::ParticleSystem&, eng::GameObject& p) { p.setActive(false); }},
        HiddenCase{"cleared", [](eng::ParticleSystem& s, eng::GameObject&) { s.clear(); }},
        HiddenCase{"behind_the_camera",
                   [](eng::ParticleSystem& s, eng::GameObject&) {
                       s.scene().destroy(s.gameObject());
                       eng::ParticleSettings settings = s.settings();
                       eng::GameObject& o = s.scene().createObject("behind");
                       o.transform().setLocalPosition({0, 0, -4});
                       o.addComponent<eng::ParticleSystem>(settings).emit(20);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Two overlapping sprites, red behind green. Glow adds up whatever the order; smoke in front covers.
TEST_F(Particles, GlowAddsUpAndSmokeInFrontCovers) {
    camera();
    emitter({0, 0, 6}, {1, 0, 0, 1}, 1.5f);
    eng::ParticleSystem& front = emitter({0, 0, 4}, {0, 1, 0, 1}, 1.0f);
    const Rgb glow = test::rgb(frame(), 160, 120);
    EXPECT_GT(glow.r, 150);
    EXPECT_GT(glow.g, 150);
    front.gameObject().addComponent<eng::ParticleLook>(eng::ParticleBlend::Alpha);
    const Rgb smoke = test::rgb(frame(), 160, 120);
    EXPECT_GT(smoke.g, 200);
    EXPECT_LT(smoke.r, 40) << "the nearer, opaque-cored sprite hides the one behind";
}

TEST_F(Particles, AreHiddenBehindTheScene) {
    camera();
    object(PrimitiveType::Box, {0, 0, 5}, {0, 0, 1, 1});
    emitter({0, 0, 8}, {0, 1, 0, 1}, 1.0f);
    const Rgb behind = test::rgb(frame(), 160, 120);
    EXPECT_EQ(behind.g, 0) << "a particle behind the box is not drawn over it";
    EXPECT_GT(behind.b, 200);
}

// Sprites at one depth over each other: had the first written depth, the second would fail the test
// against it and only one colour would show where they overlap.
TEST_F(Particles, DoNotWriteDepth) {
    camera();
    emitter({-0.2f, 0, 5}, {1, 0, 0, 1}, 1.0f);
    emitter({0.2f, 0, 5}, {0, 1, 0, 1}, 1.0f);
    const Rgb overlap = test::rgb(frame(), 160, 120);
    EXPECT_GT(overlap.r, 100);
    EXPECT_GT(overlap.g, 100);
}

TEST_F(Particles, AThousandParticlesInThreeSystemsAreOneDraw) {
    camera().transform().setPosition({0, 0, -10});
    engine.scene().createObject("sun").addComponent<eng::Light>();
    object(PrimitiveType::Box, {0, -2, 5}, {0.5f, 0.5f, 0.5f, 1}, false);
    frame();
    const int withoutParticles = stats().drawCalls;
    const glm::vec4 colors[] = {{1, 0.5f, 0, 1}, {0.5f, 0.5f, 0.5f, 0.6f}, {1, 1, 0.3f, 1}};
    for (int i = 0; i < 3; ++i) {
        eng::ParticleSettings s = still(colors[i], 0.3f);
        s.maxParticles = 400;
        s.speedMin = 0.5f;
        s.speedMax = 3.0f; // spread out, so they are all in view
        s.coneAngle = 60.0f;
        s.seed = static_cast<std::uint32_t>(i + 1);
        eng::GameObject& o = engine.scene().createObject("system");
        o.transform().setLocalPosition({i * 2.0f - 2.0f, 0, 4});
        o.addComponent<eng::ParticleSystem>(s).emit(i == 2 ? 334 : 333);
        if (i == 1)
            o.addComponent<eng::ParticleLook>(eng::ParticleBlend::Alpha);
    }
    frame();
    EXPECT_EQ(stats().particles, 1000);
    EXPECT_EQ(stats().particleDrawCalls, 1) << "all systems, both blends, in one instanced draw";
    EXPECT_EQ(stats().drawCalls, withoutParticles + 1);
}

} // namespace
