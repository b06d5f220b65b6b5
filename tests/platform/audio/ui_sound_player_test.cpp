// Button clicks reach an audio source through the UI toolkit's sound hook.
#include "platform/audio/audio.h"
#include "platform/audio/ui_sound_player.h"
#include "platform/engine/engine.h"
#include "platform/input/ui_click.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"

#include <gtest/gtest.h>

namespace {

class UiSoundPlayerTest : public ::testing::Test {
protected:
    eng::Engine engine;
    // The scene owns the components these three pointers refer to. After a test destroys the
    // player, its pointer must not be followed.
    eng::AudioSource* speaker = nullptr;
    eng::UiSoundPlayerComponent* player = nullptr;
    eng::ui::Button* button = nullptr;

    UiSoundPlayerTest() {
        // Half a second of silence, long enough that the source is still playing when a test looks
        // right after the click.
        engine.audio().clips().add(std::make_shared<const eng::AudioClip>(
            "click", 1, std::vector<std::int16_t>(eng::AudioClip::kSampleRate / 2, 0)));
        eng::GameObject& sounds = engine.scene().createObject("UiSounds");
        speaker = &sounds.addComponent<eng::AudioSource>();
        {
            // The batch holds back onCreate and onEnable until it closes, so the player already
            // has its source when they run.
            eng::Scene::BuildBatch batch(engine.scene());
            player = &sounds.addComponent<eng::UiSoundPlayerComponent>();
            player->source = speaker;
        }
        eng::GameObject& root = engine.scene().createObject("Menu");
        root.addComponent<eng::ui::UiRoot>();
        // Being a child of Menu gives the button the path that click() looks up.
        eng::GameObject& play = engine.scene().createObject("Play", &root.transform());
        button = &play.addComponent<eng::ui::Button>();
        button->size = {200, 80};
        // One frame lets the new components start before a test clicks.
        engine.runFrame(0.02);
    }

    // True means the button took the click, not that a sound was heard: the silent cases return
    // true as well.
    bool click() { return eng::ui::click(engine, "Menu/Play"); }
};

TEST_F(UiSoundPlayerTest, ClickPlaysTheNamedClipOnTheSource) {
    button->clickSound = "click";
    ASSERT_TRUE(click());
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_EQ(speaker->clip(), nullptr) << "a one-shot leaves the source's own clip alone";
}

TEST_F(UiSoundPlayerTest, SilentForUnknownSoundsAndAtVolumeZero) {
    button->clickSound = "no-such-clip";
    ASSERT_TRUE(click());
    EXPECT_FALSE(speaker->isPlaying());
    button->clickSound = "click";
    engine.ui().setSoundVolume(0.0f);
    ASSERT_TRUE(click());
    EXPECT_FALSE(speaker->isPlaying());
}

TEST_F(UiSoundPlayerTest, LeavesTheToolkitWhenDisabledOrDestroyed) {
    EXPECT_EQ(engine.ui().soundPlayer(), player);
    player->setEnabled(false);
    EXPECT_EQ(engine.ui().soundPlayer(), nullptr);
    // Enabled again so that the destruction itself has to take the player out of the toolkit. A
    // pointer left behind would lead the next click into a freed object.
    player->setEnabled(true);
    engine.scene().destroy(player->gameObject());
    engine.runFrame(0.02);
    EXPECT_EQ(engine.ui().soundPlayer(), nullptr);
    button->clickSound = "click";
    EXPECT_TRUE(click()) << "a click with no player left must still work, silently";
}

} // namespace
