// The effect player's five channels and their rules, on the null audio output.
#include "audio/sound_manager.h"
#include "audio/sound_table.h"
#include "audio_fixture.h"
#include "platform/ui/toolkit.h"

#include <gtest/gtest.h>

namespace {

using game::enumSoundType;
using game::SoundManager;

// The tests call start(), which saves a volume, builds the manager with its five sources and runs
// one frame. They then play through the manager and read the sources in channels directly, moving
// time on with run() so that clip positions can be worked out beforehand.
class SoundManagerTest : public test::AudioWorld {
protected:
    // Clip i lasts 0.5 + 0.1 i seconds, so a channel's clip and position tell which sound it holds.
    std::vector<eng::AudioClipPtr> clips;
    // Filled by build(), which overwrites all five entries each time it runs, so a test that
    // builds a second manager must keep its own copy of a pointer it still needs.
    std::array<eng::AudioSource*, 5> channels{}; // game state, bonus, play, enemy, sfx

    SoundManagerTest() {
        for (int i = 0; i < game::kSoundTypeCount; ++i)
            clips.push_back(test::silentClip(0.5 + 0.1 * i, "sound" + std::to_string(i)));
    }

    // As the start scene builds it; `loop` is the editor's loop setting of every channel.
    SoundManager& build(eng::Scene& scene, bool loop = false) {
        eng::GameObject& object = scene.createObject("SoundManager");
        auto& m = object.addComponent<SoundManager>();
        m.SoundClip = clips;
        eng::Handle<eng::AudioSource>* fields[] = {&m.a_GameStateSound, &m.a_BonusSound, &m.a_PlaySound,
                                                   &m.a_EnemySound, &m.a_SfxSound};
        // Entry i of fields and entry i of channels get the same source, so the order of fields
        // fixes the channel numbers the tests use.
        for (std::size_t i = 0; i < 5; ++i) {
            auto& source = object.addComponent<eng::AudioSource>();
            source.setLoop(loop);
            *fields[i] = &source;
            channels[i] = &source;
        }
        return m;
    }
    SoundManager& start(double soundVolume = 0.8, bool loop = false) {
        globalState(soundVolume, 1.0);
        SoundManager* m;
        {
            // The batch spans the whole of build(), because the clips and channel fields are
            // filled only after addComponent returns. It closes with the inner block, before the
            // first frame runs.
            eng::Scene::BuildBatch batch(engine.scene());
            m = &build(engine.scene(), loop);
        }
        frames(1);
        return *m;
    }
    // Channel numbers come out in ascending order, so a test can compare the result with a plain
    // list such as {2, 4}.
    std::vector<int> playingChannels() const {
        std::vector<int> on;
        for (int i = 0; i < 5; ++i)
            if (channels[static_cast<std::size_t>(i)]->isPlaying())
                on.push_back(i);
        return on;
    }
};

struct Route {
    const char* name;
    void (SoundManager::*play)(enumSoundType);
    int channel;
    bool oneShot;
};

class ChannelRouting : public SoundManagerTest, public ::testing::WithParamInterface<Route> {};

TEST_P(ChannelRouting, EachOperationPlaysItsChannelWithTheRequestedClip) {
    const Route& r = GetParam();
    // Every channel is set to loop here, so one that stops by itself shows that its operation
    // overrode the setting, and one that plays on shows that it kept it.
    SoundManager& m = start(0.8, /*loop=*/true);
    (m.*r.play)(enumSoundType::UFO_METAL);
    // UFO_METAL has the value 9, which also picks clips[9] with its length of 0.5 + 0.9 = 1.4 s.
    EXPECT_EQ(m.iCurentSound, 9);
    EXPECT_EQ(playingChannels(), std::vector<int>{r.channel});
    eng::AudioSource& channel = *channels[static_cast<std::size_t>(r.channel)];
    EXPECT_EQ(channel.clip(), clips[9]);
    EXPECT_FLOAT_EQ(channel.volume(), 0.8f);
    run(1.45); // the clip lasts 1.4 s
    EXPECT_EQ(channel.isPlaying(), !r.oneShot)
        << (r.oneShot ? "a one-shot never loops" : "the channel's own loop setting applies");
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelRouting,
                         ::testing::Values(Route{"game_state", &SoundManager::PlayGameState, 0, false},
                                           Route{"bonus", &SoundManager::PlayBonus, 1, false},
                                           Route{"play", &SoundManager::PlaySound, 2, true},
                                           Route{"enemy", &SoundManager::PlayEnemySoundk, 3, false},
                                           Route{"sfx", &SoundManager::PlaySfxSound, 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerTest, ASecondCoinCutsTheFirstOnTheBonusChannel) {
    SoundManager& m = start();
    m.PlayBonus(enumSoundType::LOOT_COIN); // 1.2 s
    run(0.4);
    EXPECT_NEAR(channels[1]->time(), 0.4, 1e-5);
    m.PlayBonus(enumSoundType::LOOT_COIN);
    EXPECT_DOUBLE_EQ(channels[1]->time(), 0.0) << "restarted, not layered";
    // This is 1.4 s after the first coin began, past its 1.2 s, yet only 1.0 s into the second.
    // Had the second call been ignored, the channel would be silent by now.
    run(1.0);
    EXPECT_TRUE(channels[1]->isPlaying()) << "the second coin plays its full length";
    run(0.25);
    EXPECT_FALSE(channels[1]->isPlaying());
}

TEST_F(SoundManagerTest, AWoodCrashRightAfterALandingCutsTheLanding) {
    SoundManager& m = start();
    m.PlaySfxSound(enumSoundType::UFO_LAND);
    // Even the shortest clip lasts 0.5 s, so the landing is still sounding when the crash comes.
    run(0.1);
    m.PlaySfxSound(enumSoundType::UFO_WOOD);
    EXPECT_EQ(channels[4]->clip(), clips[10]);
    EXPECT_DOUBLE_EQ(channels[4]->time(), 0.0);
    EXPECT_EQ(playingChannels(), std::vector<int>{4});
}

TEST_F(SoundManagerTest, JumpAndLandingOverlapOnDifferentChannels) {
    SoundManager& m = start();
    m.PlaySound(enumSoundType::UFO_JUMP);
    run(0.2);
    m.PlaySfxSound(enumSoundType::UFO_LAND);
    run(0.2);
    EXPECT_EQ(playingChannels(), (std::vector<int>{2, 4}));
    EXPECT_NEAR(channels[2]->time(), 0.4, 1e-5);
}

TEST_F(SoundManagerTest, AValueWithoutAClipCutsTheChannelAndPlaysNothing) {
    SoundManager& m = start();
    m.SoundClip.resize(10); // entries 10 to 12 missing
    m.SoundClip[8] = nullptr;
    // -1 lies below the list, 10 and 12 are past its shortened end, 13 is past the full list too,
    // and 8 is inside it but holds null.
    for (int value : {-1, 10, 12, 13, 8}) {
        // A valid sound goes first in each round, so the channel has something to cut.
        m.PlaySfxSound(enumSoundType::UFO_METAL);
        ASSERT_TRUE(channels[4]->isPlaying());
        m.PlaySfxSound(static_cast<enumSoundType>(value));
        EXPECT_EQ(m.iCurentSound, value);
        EXPECT_FALSE(channels[4]->isPlaying()) << value;
        m.PlayGameState(static_cast<enumSoundType>(value));
        EXPECT_FALSE(channels[0]->isPlaying()) << value;
    }
}

TEST_F(SoundManagerTest, TheSavedVolumeIsAppliedBeforeTheFirstFrameAndZeroSilencesAllChannels) {
    SoundManager& m = start(0.35);
    EXPECT_FLOAT_EQ(m.fVolume, 0.35f);
    for (eng::AudioSource* c : channels)
        EXPECT_FLOAT_EQ(c->volume(), 0.35f);
    m.ChangeSoundVolume(0.0f);
    EXPECT_EQ(m.fVolume, 0.0f);
    for (eng::AudioSource* c : channels)
        EXPECT_EQ(c->volume(), 0.0f);
}

TEST_F(SoundManagerTest, ASecondSoundManagerInALaterSceneRemovesItselfAndTheFirstPlaysOn) {
    SoundManager& first = start(0.6, /*loop=*/true);
    // Loading the level runs build() again and points channels at the second manager's sources, so
    // the first one's is kept here.
    eng::AudioSource* firstChannel = channels[0];
    first.PlayGameState(enumSoundType::UFO_RECORDS);
    // The second manager asks for a volume of 0.1; the checks for 0.6 below show that this does
    // not reach the first one.
    engine.scenes().registerScene("Level", [this](eng::Scene& s) { build(s).ChangeSoundVolume(0.1f); });
    engine.scenes().loadScene("Level");
    frames(2);
    EXPECT_EQ(SoundManager::instance, &first);
    // Counting in the scene catches a second manager that lingers even though instance still
    // points to the first.
    int managers = 0;
    for (const auto& o : engine.scene().objects())
        managers += o->getComponent<SoundManager>() ? 1 : 0;
    EXPECT_EQ(managers, 1);
    EXPECT_TRUE(firstChannel->isPlaying()) << "the first one's sound survives the load";
    EXPECT_FLOAT_EQ(firstChannel->volume(), 0.6f);
    EXPECT_FLOAT_EQ(first.fVolume, 0.6f);
}

TEST_F(SoundManagerTest, SetMenuSoundVolumeHandsTheSavedVolumeToTheUiAtEachSceneStart) {
    globalState(0.3, 1.0);
    engine.scene().createObject("menu").addComponent<game::SetMenuSoundVolume>();
    EXPECT_FLOAT_EQ(engine.ui().soundVolume(), 1.0f) << "not before the first frame";
    frames(1);
    EXPECT_FLOAT_EQ(engine.ui().soundVolume(), 0.3f);

    setSavedVolumes(0.7, 1.0);
    engine.scenes().registerScene(
        "Menu", [](eng::Scene& s) { s.createObject("menu").addComponent<game::SetMenuSoundVolume>(); });
    engine.scenes().loadScene("Menu");
    frames(1); // the load takes effect at the end of this frame
    // Still the old value: the new scene's component has its first frame only in the next call.
    EXPECT_FLOAT_EQ(engine.ui().soundVolume(), 0.3f);
    frames(1);
    EXPECT_FLOAT_EQ(engine.ui().soundVolume(), 0.7f);
}

} // namespace
