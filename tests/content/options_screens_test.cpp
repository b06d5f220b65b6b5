// The options panel in the real screens: reached from the main menu and from the pause, its
// toggles save at once, its sliders are heard at once and saved when the panel closes.
#include "screens_fixture.h"

#include "platform/ui/slider.h"
#include "run/level_settings.h"

namespace {

// Changes options through the panel and compares the working values in memory, the widget or sound
// they drive, and the saved file as stored() reads it. The tests turn on the moment of saving: the
// sound toggle is on file right after the click, while the music slider and the help tips are
// saved only when the panel closes. The same panel is opened from the main menu and from a paused
// run, and closing it must lead back to where it was opened.
class OptionsScreens : public test::ScreensTest {
protected:
    // Returns what is on file, so a test can tell a saved value from one that has only changed in
    // memory. Without putting the globals back, the check itself would wipe out the unsaved change
    // it is looking for.
    static game::structProFileData stored() {
        // Loading also refills the working record; both are put back.
        const game::structProFileData now = game::ProFile::str_ProFileData;
        const game::structPlayerData working = game::ProFile::str_PlayerData;
        game::ProFile::LoadProFile();
        game::structProFileData out = game::ProFile::str_ProFileData;
        game::ProFile::str_ProFileData = now;
        game::ProFile::str_PlayerData = working;
        return out;
    }
    eng::ui::Slider* slider(const char* path) {
        eng::GameObject* o = eng::ui::findObject(engine.scene(), path);
        return o ? o->getComponent<eng::ui::Slider>() : nullptr;
    }
};

TEST_F(OptionsScreens, FromTheMainMenuTogglesSaveAtOnceAndTheSlidersWhenThePanelCloses) {
    storedPlayer(3);
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/OptionsButton"));
    frames(2);
    ASSERT_TRUE(shown("GameBar/Options"));
    EXPECT_EQ(text("GameBar/Options/Difficulty/Value"), "Normal");
    EXPECT_EQ(text("GameBar/Options/Version"), "1.0.0");

    ASSERT_TRUE(click("GameBar/Options/SoundToggle"));
    EXPECT_DOUBLE_EQ(stored().OPTONS_dSoundVol, 0.0) << "saved at once";
    EXPECT_FLOAT_EQ(engine.ui().soundVolume(), 0.0f);
    EXPECT_FLOAT_EQ(slider("GameBar/Options/SoundVolume")->value(), 0.0f);

    eng::ui::Slider* music = slider("GameBar/Options/MusicVolume");
    ASSERT_NE(music, nullptr);
    music->setValue(0.3f); // as a drag leaves it
    frame();
    eng::GameObject* level = eng::ui::findObject(engine.scene(), "LevelSettings");
    ASSERT_NE(level, nullptr);
    eng::AudioSource* playing = level->getComponent<game::LevelSettings>()->m_LevelMusicSource.get();
    ASSERT_NE(playing, nullptr);
    EXPECT_FLOAT_EQ(playing->volume(), 0.3f) << "the level music follows on its next frame";
    // Already heard at 0.3 but still 1.0 on file: moving the slider alone doesn't save.
    EXPECT_DOUBLE_EQ(stored().OPTONS_dMusicVol, 1.0) << "not yet";

    ASSERT_TRUE(click("GameBar/Options/Back"));
    frame();
    EXPECT_TRUE(shown("GameBar/MainMenu"));
    // The slider holds a float and the profile a double; 0.3f widened is about 0.300000012, so an
    // exact comparison with 0.3 would fail.
    EXPECT_NEAR(stored().OPTONS_dMusicVol, 0.3, 1e-6) << "closing saves";
}

TEST_F(OptionsScreens, FromThePauseTheOptionsCloseBackToThePauseAndSave) {
    storedPlayer(3);
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/Play"));
    frame();
    pressBack();
    ASSERT_TRUE(shown("GameBar/Pause"));
    ASSERT_TRUE(click("GameBar/Pause/OptionsButton"));
    frames(2);
    ASSERT_TRUE(shown("GameBar/Options"));
    EXPECT_FALSE(shown("GameBar/Pause"));
    // Going from the pause to the options must not set the run going again behind the panel.
    EXPECT_EQ(engine.time().timeScale(), 0.0f) << "still paused";

    ASSERT_TRUE(click("GameBar/Options/HelpTips"));
    EXPECT_EQ(game::ProFile::str_PlayerData.iShowHelp, 0);
    // Right after the click the file still has 1 while the working record has 0; the check after
    // closing expects the 0 on file too.
    EXPECT_EQ(stored().strPlayerData[0].iShowHelp, 1);
    pressBack();
    EXPECT_FALSE(shown("GameBar/Options"));
    EXPECT_TRUE(shown("GameBar/Pause")) << "the pause comes back";
    EXPECT_EQ(stored().strPlayerData[0].iShowHelp, 0) << "closing saves";
}

} // namespace
