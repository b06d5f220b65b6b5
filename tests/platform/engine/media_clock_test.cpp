// Which clock each of the engine's media services follows while the game is paused.
#include "platform/ads/ad_service.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/haptics/haptics.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sets the game's time scale to zero and drives the engine with real frame lengths, so that each
// service shows which clock it follows. The playing source must stay at 0.0, while the advert
// becomes ready and counts down to closable and the haptic pattern finishes. Setting the scale
// back to one lets the same source move on by a single frame.
TEST(EngineMedia, PlaybackStopsWithTheGameClockWhileAdvertsAndHapticsRunOnRealTime) {
    eng::Engine engine;
    auto clip = std::make_shared<const eng::AudioClip>("c", 1, std::vector<std::int16_t>(44100 * 4, 0));
    auto& source = engine.scene().createObject("s").addComponent<eng::AudioSource>();
    source.setClip(clip);
    eng::AdServiceSettings ads;
    ads.placements = {{"video", eng::AdKind::Interstitial}};
    engine.ads().configure(ads);
    engine.ads().initialize("1234567", false);
    auto recorder = std::make_unique<eng::RecordingHaptics>();
    // Taken before the move below: the engine owns the recorder from then on, and this reference
    // reads its entries without owning it.
    const eng::RecordingHaptics& felt = *recorder;
    engine.haptics().setBackend(std::move(recorder));

    source.play();
    engine.time().setTimeScale(0.0f);
    for (int i = 0; i < 5; ++i)
        engine.runFrame(0.2);
    EXPECT_DOUBLE_EQ(source.time(), 0.0) << "paused with the game";
    ASSERT_TRUE(engine.ads().isReady("video")) << "the ad service's delay runs on real time";
    engine.ads().show("video");
    engine.haptics().haptic(eng::HapticType::Failure);
    for (int i = 0; i < 26; ++i) // 5.2 s
        engine.runFrame(0.2);
    EXPECT_TRUE(engine.ads().overlay().closeAllowed) << "the advert counted down while the game was paused";
    EXPECT_EQ(felt.entries().size(), 3u) << "all three knocks of the pattern";

    engine.time().setTimeScale(1.0f);
    engine.runFrame(0.2);
    EXPECT_NEAR(source.time(), 0.2, 1e-6);
}

} // namespace
