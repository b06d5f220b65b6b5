// The particle emitter: rate and lifetime, switching emission, size and colour over life, the cone
// of directions and speeds, a moving emitter, the fixed buffer and the seed.
#include "platform/anim/particle_system.h"
#include "platform/engine/engine.h"
#include "support/allocation_counter.h"

#include <gtest/gtest.h>

namespace {

// ps is bound in the constructor to a component on object, so engine and object have to be
// declared first. Each Emitter owns an engine, which keeps two of them in one test independent.
struct Emitter {
    eng::Engine engine;
    eng::GameObject& object = engine.scene().createObject("booster");
    eng::ParticleSystem& ps;
    explicit Emitter(const eng::ParticleSettings& s) : ps(object.addComponent<eng::ParticleSystem>(s)) {}
    void run(float seconds, float frame = 0.05f) {
        // Rounded, not truncated: a quotient such as 0.5 / 0.05 may land just under 10 in float,
        // and a cast alone would lose a step.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / frame)); ++i)
            ps.simulate(frame);
    }
};

// Equal lifetime limits take the randomness out of the lifetime, so the number alive can be worked
// out from rate and time.
eng::ParticleSettings steady(float rate, float lifetime) {
    eng::ParticleSettings s;
    s.rate = rate;
    s.lifetimeMin = s.lifetimeMax = lifetime;
    return s;
}

TEST(ParticleSystem, RateTimesLifetimeParticlesLiveAtOnce) {
    Emitter e(steady(20.0f, 0.5f));
    // 40 steps at one birth per step; a particle lasts ten of them. Its age stays strictly below
    // the lifetime because it is gone once it reaches it.
    e.run(2.0f);
    EXPECT_EQ(e.ps.aliveCount(), 10u); // 20 per second, each for half a second
    for (const eng::Particle& p : e.ps.particles()) {
        EXPECT_GE(p.age, 0.0f);
        EXPECT_LT(p.age, 0.5f);
    }
}

TEST(ParticleSystem, SwitchedOffParticlesLiveOutTheirTimeAndOnAgainResumes) {
    Emitter e(steady(20.0f, 0.5f));
    e.run(1.0f);
    const std::size_t before = e.ps.aliveCount();
    e.ps.setEmissionEnabled(false);
    e.run(0.25f);
    EXPECT_GT(e.ps.aliveCount(), 0u);
    EXPECT_LT(e.ps.aliveCount(), before) << "no new ones, the old ones go";
    // Together with the 0.25 s above this makes 0.55 s without births, longer than the 0.5 s that
    // the youngest particle can last.
    e.run(0.3f);
    EXPECT_EQ(e.ps.aliveCount(), 0u);
    e.ps.setEmissionEnabled(false); // a second switch-off changes nothing
    EXPECT_FALSE(e.ps.emissionEnabled());
    e.ps.setEmissionEnabled(true);
    e.run(0.5f);
    EXPECT_EQ(e.ps.aliveCount(), 10u);
}

TEST(ParticleSystem, SizeAndColourFollowTheLife) {
    // A rate of zero leaves emit as the only source, so exactly one particle is followed. Two
    // steps of 0.25 s bring it to the middle of its one-second life, where size, green and alpha
    // are all 0.5 and red, equal at both ends, is still 1.
    eng::ParticleSettings s = steady(0.0f, 1.0f);
    s.startSize = 1.0f;
    s.endSize = 0.0f;
    s.startColor = {1, 1, 0, 1};
    s.endColor = {1, 0, 0, 0};
    Emitter e(s);
    e.ps.emit(1);
    e.run(0.5f, 0.25f);
    ASSERT_EQ(e.ps.aliveCount(), 1u);
    const eng::Particle& p = e.ps.particles()[0];
    EXPECT_NEAR(p.size, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.r, 1.0f, 1e-5f);
}

TEST(ParticleSystem, DirectionsStayInTheConeAroundTheEmittersForwardAndSpeedsInRange) {
    eng::ParticleSettings s = steady(0.0f, 5.0f);
    s.coneAngle = 20.0f;
    s.speedMin = 2.0f;
    s.speedMax = 3.0f;
    s.acceleration = {0.0f, -9.81f, 0.0f};
    Emitter e(s);
    // Pointing backwards, as an exhaust does.
    e.object.transform().setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    // Read straight after emit, with no step in between, so the speeds are those given at birth
    // and the acceleration has not yet changed them.
    e.ps.emit(200);
    ASSERT_EQ(e.ps.aliveCount(), 200u);
    float widest = 0.0f;
    for (const eng::Particle& p : e.ps.particles()) {
        const float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 3.0f + 1e-4f);
        // The half turn about y points the emitter's forward, local +z, along -z, which is the
        // axis the angle is measured from.
        widest = std::max(widest, glm::degrees(std::acos(glm::dot(p.velocity / speed, glm::vec3(0, 0, -1)))));
    }
    EXPECT_LE(widest, 20.0f + 1e-3f);
    EXPECT_GT(widest, 15.0f) << "the cone is filled, not a beam";
    const float vy = e.ps.particles()[0].velocity.y;
    // One step of 0.1 s changes the vertical speed by 9.81 * 0.1 = 0.981. The five-second lifetime
    // means no particle dies in it.
    e.ps.simulate(0.1f);
    EXPECT_NEAR(e.ps.particles()[0].velocity.y, vy - 0.981f, 1e-4f) << "the acceleration acts";
}

TEST(ParticleSystem, MovingEmitterLeavesATrailNotClumps) {
    eng::ParticleSettings s = steady(100.0f, 2.0f);
    // With no speed, particles stay where they were born, so their positions show where the
    // emitter placed them.
    s.speedMin = s.speedMax = 0.0f;
    Emitter e(s);
    e.ps.simulate(0.1f); // 10 at the start
    e.object.transform().setPosition({1.0f, 0.0f, 0.0f});
    e.ps.simulate(0.1f); // 10 more, spread along the way
    // The first ten sit at exactly x = 0 and are filtered out. The next ten are spaced over the
    // one-unit move at 0.1, 0.2 and so on up to 1.0; placed without regard to the move, they would
    // all share one spot.
    std::vector<float> xs;
    for (const eng::Particle& p : e.ps.particles())
        if (p.position.x > 0.0f)
            xs.push_back(p.position.x);
    ASSERT_EQ(xs.size(), 10u);
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs.front(), 0.1f, 1e-5f);
    EXPECT_NEAR(xs.back(), 1.0f, 1e-5f);
}

TEST(ParticleSystem, FullBufferDropsAndNeverGrows) {
    eng::ParticleSettings s = steady(1000.0f, 1.0f);
    // A step of 0.05 s asks for 50 particles against room for 8, so the buffer fills on the first
    // step and the rest are dropped and counted.
    s.maxParticles = 8;
    Emitter e(s);
    e.ps.simulate(0.05f);
    const eng::Particle* buffer = e.ps.particles().data();
    long allocations = 0;
    {
        test::AllocationCounter counter;
        // 50 steps are 2.5 s, more than two lifetimes, so slots are freed and filled again while
        // allocations are counted. The unchanged data pointer shows that the storage was never
        // replaced.
        for (int i = 0; i < 50; ++i) {
            e.ps.simulate(0.05f);
            ASSERT_LE(e.ps.aliveCount(), 8u);
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(e.ps.particles().data(), buffer);
    EXPECT_EQ(e.ps.aliveCount(), 8u);
    EXPECT_GT(e.ps.droppedCount(), 0u);
}

TEST(ParticleSystem, SameSeedSameParticles) {
    eng::ParticleSettings s = steady(30.0f, 1.0f);
    s.seed = 7;
    Emitter a(s), b(s);
    a.run(0.5f);
    b.run(0.5f);
    // Equal counts are asserted first because the loop indexes both buffers by a's count.
    ASSERT_EQ(a.ps.aliveCount(), b.ps.aliveCount());
    for (std::size_t i = 0; i < a.ps.aliveCount(); ++i)
        EXPECT_EQ(a.ps.particles()[i].velocity, b.ps.particles()[i].velocity);
    s.seed = 8;
    Emitter c(s);
    c.run(0.5f);
    EXPECT_NE(a.ps.particles()[0].velocity, c.ps.particles()[0].velocity);
}

TEST(ParticleSystem, BadSettingsAreCorrected) {
    eng::ParticleSettings s;
    // The negative rate becomes 0, the reversed lifetime limits are exchanged, and the NaN speed
    // becomes 0. Settings are read back from the component, as the corrected values live there.
    s.rate = -5.0f;
    s.lifetimeMin = 2.0f;
    s.lifetimeMax = 1.0f;
    s.speedMin = NAN;
    Emitter e(s);
    EXPECT_EQ(e.ps.settings().rate, 0.0f);
    EXPECT_EQ(e.ps.settings().lifetimeMin, 1.0f);
    EXPECT_EQ(e.ps.settings().lifetimeMax, 2.0f);
    EXPECT_EQ(e.ps.settings().speedMin, 0.0f);
    e.run(1.0f);
    EXPECT_EQ(e.ps.aliveCount(), 0u);
}

TEST(ParticleSystem, FollowsTheFrameClock) {
    Emitter e(steady(20.0f, 10.0f));
    // The component steps itself in the frame update: 20 per second for 0.1 s gives 2. The
    // ten-second lifetime keeps deaths out of the count, so an unchanged 2 at time scale 0 means
    // no births either.
    e.engine.runFrame(0.1);
    EXPECT_EQ(e.ps.aliveCount(), 2u);
    e.engine.time().setTimeScale(0.0f);
    e.engine.runFrame(0.1);
    EXPECT_EQ(e.ps.aliveCount(), 2u) << "paused";
}

} // namespace
