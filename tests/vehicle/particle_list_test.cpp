// The booster exhaust switch: emission of every listed system on and off together, particles in
// flight left alone, repeated stops, and systems destroyed while listed.
#include "vehicle/particle_list.h"

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"

#include <gtest/gtest.h>

namespace {

// The systems are made by addSystem, which uses the engine and the root, so those two have to be
// declared before them.
struct Booster {
    eng::Engine engine;
    eng::GameObject& root = engine.scene().createObject("Booster");
    eng::ParticleSystem& flame = addSystem("Flame");
    eng::ParticleSystem& smoke = addSystem("Smoke");
    game::ParticleList& list = root.addComponent<game::ParticleList>();

    Booster() { list.m_ParticleList = {&flame, &smoke}; }
    eng::ParticleSystem& addSystem(const char* name) {
        eng::ParticleSettings s;
        // Emission starts off, so any particle must come from the list's switch. Equal lifetime
        // limits give each particle exactly one second, which makes the counts below predictable.
        s.emitting = false;
        s.rate = 40.0f;
        s.lifetimeMin = s.lifetimeMax = 1.0f;
        return engine.scene().createObject(name, &root.transform()).addComponent<eng::ParticleSystem>(s);
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i)
            engine.runFrame(0.02);
    }
};

TEST(ParticleList, StartSwitchesEverySystemOnAndStopOffLeavingParticlesInFlight) {
    Booster b;
    b.list.ParticleStart();
    EXPECT_TRUE(b.list.b_EnableParticleList);
    EXPECT_TRUE(b.flame.emissionEnabled());
    EXPECT_TRUE(b.smoke.emissionEnabled());
    b.run(0.5f);
    const std::size_t burning = b.flame.aliveCount();
    ASSERT_GT(burning, 0u);

    b.list.ParticleStop();
    EXPECT_FALSE(b.list.b_EnableParticleList);
    EXPECT_FALSE(b.flame.emissionEnabled());
    EXPECT_FALSE(b.smoke.emissionEnabled());
    EXPECT_EQ(b.flame.aliveCount(), burning) << "stopping emission does not clear the plume";
    // 1.2 s after the start, particles born in the first 0.2 s are past their second, while those
    // from just before the stop are only about 0.7 s old.
    b.run(0.7f); // the oldest have lived their second, the youngest not yet
    EXPECT_GT(b.flame.aliveCount(), 0u);
    EXPECT_LT(b.flame.aliveCount(), burning);
}

TEST(ParticleList, StopTwiceLeavesEmissionOffAndTheFlagClear) {
    Booster b;
    b.list.ParticleStart();
    b.list.ParticleStop();
    b.list.ParticleStop();
    EXPECT_FALSE(b.list.b_EnableParticleList);
    EXPECT_FALSE(b.flame.emissionEnabled());
    EXPECT_FALSE(b.smoke.emissionEnabled());
    // No frame ran between start and stop, so a particle alive now could only come from emission
    // that was still on.
    b.run(1.2f);
    EXPECT_EQ(b.flame.aliveCount(), 0u);
}

// The list keeps its entry for the destroyed flame next to the unset slot, and both must be passed
// over to reach the smoke. After the destroy, b.flame must not be used again.
TEST(ParticleList, SystemsDestroyedWhileListedAreSkipped) {
    Booster b;
    b.list.m_ParticleList.push_back({}); // an unset slot
    b.engine.scene().destroy(b.flame.gameObject());
    b.run(0.02f);
    b.list.ParticleStart();
    EXPECT_TRUE(b.list.b_EnableParticleList);
    EXPECT_TRUE(b.smoke.emissionEnabled());
    b.list.ParticleStop();
    EXPECT_FALSE(b.smoke.emissionEnabled());
}

} // namespace
