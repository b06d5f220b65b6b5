// The options panel in the real screens: reached from the main menu and from the pause, its
// toggles save at once, its sliders are heard at once and saved when the panel closes; its layout
// follows the options table.
#include "screens_fixture.h"

#include "core/option_defs.h"
#include "platform/ui/label.h"
#include "platform/ui/localisation.h"
#include "platform/ui/popup_list.h"
#include "platform/ui/slider.h"
#include "run/level_settings.h"

namespace {

// Clicks through the options panel in the built screens and checks what the widgets show, what the
// running game holds and what the save contains. The tests begin with a stored player at the main
// menu and reach the panel from there or from the pause. stored() reads the save without
// disturbing the game, so a test can tell a change that is still only live from one already
// written. The last test walks the options table and compares each row with the widgets its names
// lead to.
class OptionsScreens : public test::ScreensTest {
protected:
    // The load overwrites both live records, so they are copied first and restored afterwards, and
    // unsaved changes survive the read. In the pause test iShowHelp is 0 in the working record and
    // 1 in the save; without the restore, the load would bring the 1 back before the panel closes.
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
    EXPECT_DOUBLE_EQ(stored().OPTONS_dMusicVol, 1.0) << "not yet";

    ASSERT_TRUE(click("GameBar/Options/Back"));
    frame();
    EXPECT_TRUE(shown("GameBar/MainMenu"));
    // 0.3f widened to double is about 0.30000001, so an exact comparison with 0.3 would fail; the
    // tolerance covers the float's rounding.
    EXPECT_NEAR(stored().OPTONS_dMusicVol, 0.3, 1e-6) << "closing saves";
}

// Picking a language on the open panel turns the difficulty's shown choice and its list to the new
// language at once: English, Italian, Dutch and back, whose words differ ("Normal", "Normale", "Normaal").
TEST_F(OptionsScreens, TheDifficultyAndItsListFollowALanguagePickedOnThePanel) {
    storedPlayer(3);
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/OptionsButton"));
    frames(2);
    eng::GameObject* languageObject = eng::ui::findObject(engine.scene(), "GameBar/Options/Language");
    eng::GameObject* difficultyObject = eng::ui::findObject(engine.scene(), "GameBar/Options/Difficulty");
    ASSERT_TRUE(languageObject && difficultyObject);
    auto* languages = languageObject->getComponent<eng::ui::PopupList>();
    auto* difficulties = difficultyObject->getComponent<eng::ui::PopupList>();
    ASSERT_TRUE(languages && difficulties);
    eng::ui::Localisation& loc = engine.localisation();
    std::string before = text("GameBar/Options/Difficulty/Value");
    // English comes last because the panel starts in it: each step then changes the word, and the
    // comparison with before can catch a text left in the old language.
    for (const game::enum_Language language :
         {game::enum_Language::LANGUAGE_IT, game::enum_Language::LANGUAGE_NL,
          game::enum_Language::LANGUAGE_EN}) {
        const std::string code = game::languageCode(language);
        // The enumerator's number serves as the row in the list, so the list must keep the
        // languages in the enum's order; the check of loc.language() below would show a shift.
        ASSERT_TRUE(languages->setSelectedIndex(static_cast<int>(language))) << code;
        frame();
        ASSERT_EQ(loc.language(), code);
        const std::string now = text("GameBar/Options/Difficulty/Value");
        EXPECT_EQ(now, loc.text("normal")) << code;
        EXPECT_NE(now, before) << code << ": the word of the language before";
        std::vector<std::string> items;
        // The expected items are looked up again in the language just picked, so a list filled
        // only once, when the panel was built, would fail on Italian.
        for (const char* key : game::kDifficultyKeys)
            items.emplace_back(loc.text(key));
        EXPECT_EQ(difficulties->items, items) << code;
        EXPECT_EQ(difficulties->value(), loc.text("normal")) << code;
        before = now;
    }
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
    // The options replace the pause on the screen, but the time scale must stay at 0, or the run
    // would go on behind them.
    EXPECT_EQ(engine.time().timeScale(), 0.0f) << "still paused";

    ASSERT_TRUE(click("GameBar/Options/HelpTips"));
    EXPECT_EQ(game::ProFile::str_PlayerData.iShowHelp, 0);
    // Unlike the sound toggle, this one first changes just the working record: the save keeps its
    // 1 until the panel closes, and the test's last check sees it become 0.
    EXPECT_EQ(stored().strPlayerData[0].iShowHelp, 1);
    pressBack();
    EXPECT_FALSE(shown("GameBar/Options"));
    EXPECT_TRUE(shown("GameBar/Pause")) << "the pause comes back";
    EXPECT_EQ(stored().strPlayerData[0].iShowHelp, 0) << "closing saves";
}

} // namespace

namespace {

// The panel is laid out from the options table: each row's control and caption are there, in the
// row's column and in the table's order, a volume has its slider and a list offers the row's choices.
TEST_F(OptionsScreens, EveryRowOfTheOptionsTableHasItsControlAndCaptionInItsColumnAndOrder) {
    storedPlayer(3);
    toMenu();
    ASSERT_TRUE(click("GameBar/MainMenu/OptionsButton"));
    frames(2);
    const std::string panel = "GameBar/Options/";
    // Gives null if the object or its widget is missing. A dynamic_cast of null is null too, so
    // the ASSERT after each cast below catches a missing widget as well as one of the wrong type.
    auto widget = [&](const std::string& name) -> eng::ui::Widget* {
        eng::GameObject* o = eng::ui::findObject(engine.scene(), panel + name);
        return o ? o->getComponent<eng::ui::Widget>() : nullptr;
    };
    // The y of the last row seen in each column, left at 0 and right at 1. Offsets grow downwards,
    // so -1e9 lets the first row of a column pass.
    float lastY[2] = {-1e9f, -1e9f};
    for (const game::OptionDef& def : game::kOptionDefs) {
        SCOPED_TRACE(def.name);
        eng::ui::Widget* control = widget(def.name);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->gameObject().activeInHierarchy());
        auto* caption = dynamic_cast<eng::ui::Label*>(widget(def.labelKey));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->key(), def.labelKey);
        const bool left = def.column == game::OptionColumn::Left;
        EXPECT_EQ(caption->offset.x < 0.0f, left) << "the caption stands in its column";
        EXPECT_LT(caption->offset.x, control->offset.x) << "left of its control";
        EXPECT_FLOAT_EQ(caption->offset.y, control->offset.y) << "on its control's row";
        // A reference, so the assignment after the check updates lastY itself. Each column has its
        // own mark: a right row is compared with the right row before it, even if left rows stand
        // between them in the table.
        float& above = lastY[left ? 0 : 1];
        EXPECT_GT(control->offset.y, above) << "under the row before it in its column";
        above = control->offset.y;
        if (def.kind == game::OptionKind::Volume) {
            ASSERT_NE(widget(def.sliderName), nullptr);
            EXPECT_FLOAT_EQ(widget(def.sliderName)->offset.y, control->offset.y);
        }
        if (def.kind == game::OptionKind::Difficulty) {
            auto* list = dynamic_cast<eng::ui::PopupList*>(control);
            ASSERT_NE(list, nullptr);
            std::vector<std::string> choices;
            for (const char* key : def.choiceKeys)
                choices.emplace_back(engine.localisation().text(key));
            EXPECT_EQ(list->items, choices);
        }
    }
}

} // namespace
