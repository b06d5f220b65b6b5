// The options controls: the start state each shows for a stored value, what a change writes and
// when it reaches the store, the resolution list's filter and duplicates, and the difficulty list
// against stored values beyond it.
#include "ui/menu_options.h"

#include "platform/haptics/haptics.h"
#include "platform/input/ui_click.h"
#include "platform/render/screen.h"
#include "platform/ui/localisation.h"
#include "platform/ui/toolkit.h"
#include "support/case_name.h"
#include "support/ui_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using game::enumToggleType;
using game::ProFile;

// Runs the options controls against the static ProFile data and the live parameters. A change can
// reach up to four places: the working record, the live value, the player's slot within the
// options, and the store. The tests check how far each control carries it, using stored() for the
// last. Since the data is static, the helpers return references to what the controls themselves
// change.
class OptionsTest : public test::UiTest {
protected:
    // The working record of the current player. Its slot copy is options().strPlayerData[0], which
    // is a separate object, so the tests check the two separately.
    static game::structPlayerData& record() { return ProFile::str_PlayerData; }
    static game::structProFileData& options() { return ProFile::str_ProFileData; }
    // What a relaunch would read.
    static game::structProFileData stored() {
        // Loading also refills the working record; both are put back.
        const game::structProFileData now = ProFile::str_ProFileData;
        const game::structPlayerData working = ProFile::str_PlayerData;
        ProFile::LoadProFile();
        // Taken before the lines below put the working data back, which would overwrite what was
        // just loaded.
        game::structProFileData out = ProFile::str_ProFileData;
        ProFile::str_ProFileData = now;
        ProFile::str_PlayerData = working;
        return out;
    }
    // Creates an object under the root with the widget W first and then the control C, and returns
    // the control. Callers set the control's fields before the first frame(), since the start
    // state they check afterwards depends on them. The name is also what click() looks for.
    template <typename C, typename W> C& control(const char* name) {
        eng::Scene::BuildBatch batch(scene());
        eng::GameObject& o = scene().createObject(name, &root->transform());
        o.addComponent<W>();
        return o.addComponent<C>();
    }
    // The path is made of the root's name and the control's, so it finds just controls placed
    // directly under the root.
    bool click(const char* name) { return eng::ui::click(engine, std::string("Ui/") + name); }
};

// --- The time-bar and help toggles ---------------------------------------------------------------

struct ToggleStart {
    std::string name;
    // Chooses the record field that the toggle stands for; DEFAULT stands for neither of the two.
    enumToggleType type;
    int stored; // in the field the type reads
    bool on;
};

class ToggleStarts : public OptionsTest, public ::testing::WithParamInterface<ToggleStart> {};

// Both fields get the same value, so the plain toggle, which stays off with 1 in both, shows that
// it reads neither. The case of 2 shows that on means exactly 1, not any value other than zero.
TEST_P(ToggleStarts, AreOnOnlyForAStoredOneAndWriteNothing) {
    const ToggleStart& c = GetParam();
    record().iShowHelp = c.stored;
    record().i_TimeLimit = c.stored;
    auto& t = control<game::Menu_Togle, eng::ui::Toggle>("Toggle");
    t.en_ToggleType = c.type;
    frame();
    EXPECT_EQ(t.b_ToggleState, c.on);
    EXPECT_EQ(t.gameObject().getComponent<eng::ui::Toggle>()->value(), c.on);
    EXPECT_EQ(record().iShowHelp, c.stored) << "shown, not written";
    EXPECT_EQ(record().i_TimeLimit, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToggleStarts,
                         ::testing::Values(ToggleStart{"help 0", enumToggleType::SHOW_HELP, 0, false},
                                           ToggleStart{"help 1", enumToggleType::SHOW_HELP, 1, true},
                                           ToggleStart{"help 2", enumToggleType::SHOW_HELP, 2, false},
                                           ToggleStart{"time bar 0", enumToggleType::TIME_BAR, 0, false},
                                           ToggleStart{"time bar 1", enumToggleType::TIME_BAR, 1, true},
                                           ToggleStart{"plain toggle", enumToggleType::DEFAULT, 1, false}),
                         [](const auto& info) { return test::caseName(info.param.name); });

// Follows one click: the record goes from 1 to 0, the live flag turns false and the slot gets the
// 0, while a reload still gives 1 because nothing has saved.
TEST_F(OptionsTest, TheHelpToggleWritesTheSlotButNotTheStoreAndReopensOnTheStoredValue) {
    record().iShowHelp = 1;
    auto& t = control<game::Menu_Togle, eng::ui::Toggle>("Help");
    t.en_ToggleType = enumToggleType::SHOW_HELP;
    frame();
    ASSERT_TRUE(click("Help"));
    EXPECT_EQ(record().iShowHelp, 0);
    EXPECT_FALSE(parameters->isHelpful);
    EXPECT_EQ(options().strPlayerData[0].iShowHelp, 0) << "copied into its slot";
    EXPECT_EQ(stored().strPlayerData[0].iShowHelp, 1) << "saved only with the next save";

    record().iShowHelp = 1; // changed elsewhere while the panel was closed
    // The click left the toggle off. Hiding and showing it with no frame between means the enable
    // itself has to read the record again.
    t.gameObject().setActive(false);
    t.gameObject().setActive(true);
    EXPECT_TRUE(t.b_ToggleState) << "each enable shows the record again";
}

// Each toggle row of the options table: its control writes its own record field and live flag, and
// no other row's, so a row pointing at the wrong field shows here.
TEST_F(OptionsTest, EachToggleRowWritesItsOwnFieldAndLiveFlagOnly) {
    for (const game::OptionDef& def : game::kOptionDefs) {
        if (def.kind != game::OptionKind::Toggle)
            continue;
        SCOPED_TRACE(def.name);
        // Clears the field and flag of all toggle rows, not just this one, so that a write to
        // another row's field shows up as a 1 below.
        for (const game::OptionDef& other : game::kOptionDefs)
            if (other.kind == game::OptionKind::Toggle) {
                record().*other.recordField = 0;
                parameters->*other.liveFlag = false;
            }
        auto& t = control<game::Menu_Togle, eng::ui::Toggle>(def.name);
        t.en_ToggleType = def.toggle;
        frame();
        ASSERT_TRUE(click(def.name));
        for (const game::OptionDef& other : game::kOptionDefs) {
            if (other.kind != game::OptionKind::Toggle)
                continue;
            // Rows are told apart by address. This works because both loops hold references into
            // kOptionDefs; with a copy in either loop no row would ever match.
            const bool mine = &other == &def;
            EXPECT_EQ(record().*other.recordField, mine ? 1 : 0) << other.name;
            EXPECT_EQ(parameters->*other.liveFlag, mine) << other.name;
        }
        EXPECT_EQ(options().strPlayerData[0].*def.recordField, 1) << "copied into its slot";
        // Removed before the next row's control is built under the same root, so a later click
        // cannot land on the control of an earlier row.
        scene().destroy(t.gameObject());
        frame();
    }
}

// --- Sound and music ----------------------------------------------------------------------------

struct SoundStart {
    std::string name;
    // Goes into b_SoundOrMusic: true for the effects volume, false for the music volume.
    bool effects;
    double volume;
    bool on;
};

class SoundStarts : public OptionsTest, public ::testing::WithParamInterface<SoundStart> {};

// Any volume above 0 shows as on, so 0.4 does too. The toggle itself knows just 0 and 1, so a
// control that wrote its start state back would turn 0.4 into 1.0, and the volume checks would
// fail.
TEST_P(SoundStarts, ShowTheStoredVolumeWithoutOverwritingIt) {
    const SoundStart& c = GetParam();
    options().OPTONS_dSoundVol = c.volume;
    options().OPTONS_dMusicVol = c.volume;
    auto& t = control<game::Menu_TogleSound, eng::ui::Toggle>("Sound");
    t.b_SoundOrMusic = c.effects;
    frame();
    EXPECT_EQ(t.gameObject().getComponent<eng::ui::Toggle>()->value(), c.on);
    EXPECT_DOUBLE_EQ(options().OPTONS_dSoundVol, c.volume) << "a partial volume stays";
    EXPECT_DOUBLE_EQ(options().OPTONS_dMusicVol, c.volume);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundStarts,
                         ::testing::Values(SoundStart{"effects silent", true, 0.0, false},
                                           SoundStart{"effects partial", true, 0.4, true},
                                           SoundStart{"effects full", true, 1.0, true},
                                           SoundStart{"music silent", false, 0.0, false},
                                           SoundStart{"music partial", false, 0.4, true},
                                           SoundStart{"music full", false, 1.0, true}),
                         [](const auto& info) { return test::caseName(info.param.name); });

// Goes from 0.4 (shown as on) to 0.0 with the first click and to 1.0 with the second. The first
// click is checked in the setting, the interface's volume, the live parameter, the linked slider
// and the store.
TEST_F(OptionsTest, TheSoundToggleSetsExactlyNoneOrAllOfTheVolumeEverywhereAndSaves) {
    options().OPTONS_dSoundVol = 0.4;
    auto& t = control<game::Menu_TogleSound, eng::ui::Toggle>("Sound");
    auto& slider = scene().createObject("Slider", &root->transform()).addComponent<eng::ui::Slider>();
    // Keeps the slider clear of the toggle, as both sit under the root and the click is aimed at
    // the toggle.
    slider.offset = {0.0f, 200.0f};
    t.m_Slider = &slider;
    frame();
    ASSERT_TRUE(click("Sound"));
    EXPECT_DOUBLE_EQ(options().OPTONS_dSoundVol, 0.0);
    EXPECT_FLOAT_EQ(engine.ui().soundVolume(), 0.0f);
    EXPECT_FLOAT_EQ(parameters->fSoundVolume, 0.0f);
    EXPECT_FLOAT_EQ(slider.value(), 0.0f) << "the slider follows";
    EXPECT_DOUBLE_EQ(stored().OPTONS_dSoundVol, 0.0) << "saved at once";
    ASSERT_TRUE(click("Sound"));
    EXPECT_DOUBLE_EQ(options().OPTONS_dSoundVol, 1.0) << "on is all of it, not the 0.4 of before";
    EXPECT_FLOAT_EQ(engine.ui().soundVolume(), 1.0f);
    EXPECT_DOUBLE_EQ(stored().OPTONS_dSoundVol, 1.0);
}

TEST_F(OptionsTest, TheMusicToggleChangesTheSettingAndTheLiveMusicVolumeOnly) {
    options().OPTONS_dMusicVol = 0.4;
    // Neither of the values a toggle can set, so the music toggle would be caught writing 0 or 1
    // to the interface's volume.
    engine.ui().setSoundVolume(0.7f);
    auto& t = control<game::Menu_TogleSound, eng::ui::Toggle>("Music");
    t.b_SoundOrMusic = false;
    frame();
    ASSERT_TRUE(click("Music"));
    EXPECT_DOUBLE_EQ(options().OPTONS_dMusicVol, 0.0);
    EXPECT_FLOAT_EQ(parameters->fMusicVolume, 0.0f);
    EXPECT_FLOAT_EQ(engine.ui().soundVolume(), 0.7f) << "the clicks keep their volume";
    EXPECT_DOUBLE_EQ(stored().OPTONS_dMusicVol, 0.0);
}

TEST_F(OptionsTest, TheSlidersChangeTheRecordsAndTheLiveVolumesButNotTheStore) {
    options().OPTONS_dSoundVol = 1.0;
    options().OPTONS_dMusicVol = 1.0;
    // Puts a known 1.0 in the store. The later check against it then shows that moving the slider
    // to 0.25 has changed the working data alone.
    ProFile::SaveProFile();
    auto& sound = control<game::Menu_OptionsSoundVol, eng::ui::Slider>("SoundVolume");
    auto& music = control<game::Menu_OptionsMusicVol, eng::ui::Slider>("MusicVolume");
    auto& soundToggle =
        scene().createObject("SoundToggle", &root->transform()).addComponent<eng::ui::Toggle>();
    // Links a toggle to the sound slider, which has to switch it with the value: on at 0.25, off
    // at 0.
    sound.m_Toggle = &soundToggle;
    frame();
    EXPECT_FLOAT_EQ(sound.gameObject().getComponent<eng::ui::Slider>()->value(), 1.0f);
    sound.gameObject().getComponent<eng::ui::Slider>()->setValue(0.25f);
    music.gameObject().getComponent<eng::ui::Slider>()->setValue(0.5f);
    EXPECT_DOUBLE_EQ(options().OPTONS_dSoundVol, 0.25);
    EXPECT_FLOAT_EQ(engine.ui().soundVolume(), 0.25f) << "heard at once";
    EXPECT_FLOAT_EQ(parameters->fSoundVolume, 0.25f);
    EXPECT_DOUBLE_EQ(options().OPTONS_dMusicVol, 0.5);
    EXPECT_FLOAT_EQ(parameters->fMusicVolume, 0.5f);
    EXPECT_TRUE(soundToggle.value());
    EXPECT_DOUBLE_EQ(stored().OPTONS_dSoundVol, 1.0) << "until the panel closes";
    sound.gameObject().getComponent<eng::ui::Slider>()->setValue(0.0f);
    EXPECT_FALSE(soundToggle.value()) << "the toggle follows a slider at 0";
}

// --- Vibration ----------------------------------------------------------------------------------

TEST_F(OptionsTest, VibrationTurnsTheHapticsOffAndOnWithAPulseAndSaves) {
    auto backend = std::make_unique<eng::RecordingHaptics>();
    // Taken before the pointer is moved into the engine. From then on the engine owns the backend
    // and the local unique_ptr is empty, so the recording can be read only through this reference.
    eng::RecordingHaptics& recorded = *backend;
    engine.haptics().setBackend(std::move(backend));
    options().OPTONS_iVibration = 1;
    control<game::Menu_TogleVibration, eng::ui::Toggle>("Vibration");
    frame();
    ASSERT_TRUE(click("Vibration"));
    EXPECT_EQ(options().OPTONS_iVibration, 0);
    EXPECT_FALSE(engine.haptics().active());
    EXPECT_EQ(stored().OPTONS_iVibration, 0);
    // Drops whatever was recorded up to the switching off, so that the first entry read below
    // belongs to the switching on.
    recorded.clear();
    ASSERT_TRUE(click("Vibration"));
    frame();
    EXPECT_EQ(options().OPTONS_iVibration, 1);
    EXPECT_TRUE(engine.haptics().active());
    // Must stop the test when nothing was recorded, as front() on an empty vector is undefined.
    ASSERT_FALSE(recorded.entries().empty());
    EXPECT_EQ(recorded.entries().front().request.type, eng::HapticType::Selection);
}

// --- Screen -------------------------------------------------------------------------------------

struct ResolutionCase {
    std::string name;
    std::vector<eng::Resolution> modes;
    // The items offered at first, before the test adds one that matches no mode.
    std::vector<std::string> items;
    int choose;         // item index
    glm::ivec2 applied; // the screen afterwards
    int chosenMode;     // index into the modes, -1 for none
};

class Resolutions : public OptionsTest, public ::testing::WithParamInterface<ResolutionCase> {};

// Choosing an item looks up its text among all modes and applies the first match. The index kept
// is therefore a mode index, not an item index: with two narrow modes left out, item 1 "1920x1080"
// is mode 3. With the size listed twice, item 2 "1600x900" gives mode 1.
TEST_P(Resolutions, OfferModesAtLeast1024WideAndApplyTheFirstModeOfTheChosenSize) {
    const ResolutionCase& c = GetParam();
    engine.render().resolutions = c.modes;
    // A size that is in none of the mode lists, so the label has to come from the screen itself;
    // the full-screen flag starts true so that its loss would show.
    engine.screen().setResolution(1280, 720, true);
    auto& r = control<game::Menu_PopUp_Resolution, eng::ui::PopupList>("Resolution");
    auto& current = label("Current");
    r.l_CurentResolution = &current;
    frame();
    auto* popup = r.gameObject().getComponent<eng::ui::PopupList>();
    EXPECT_EQ(popup->items, c.items);
    EXPECT_EQ(current.text(), "1280x720");
    // The case without modes has nothing to choose and ends after the checks of the list and the
    // label.
    if (c.choose < 0)
        return;
    popup->items.push_back("9999x9999"); // matches no mode
    ASSERT_TRUE(popup->setSelectedIndex(c.choose));
    EXPECT_EQ(r.index, c.chosenMode);
    EXPECT_EQ(glm::ivec2(engine.screen().width(), engine.screen().height()), c.applied);
    EXPECT_TRUE(engine.screen().fullScreen()) << "the full-screen flag is kept";
    // The label takes the item's text even when no mode matched, while the screen then keeps its
    // 1280x720.
    EXPECT_EQ(current.text(), popup->value());
}

// The widths 1023 and 1024 lie on either side of the limit. Equal sizes that differ in the third
// number of the mode stay as separate items, since the item text holds just width and height. In
// the last case, item 1 is the added "9999x9999".
INSTANTIATE_TEST_SUITE_P(
    Cases, Resolutions,
    ::testing::Values(ResolutionCase{"no display modes headless", {}, {}, -1, {1280, 720}, -1},
                      ResolutionCase{"narrow modes left out",
                                     {{800, 600, 60}, {1023, 768, 60}, {1024, 768, 60}, {1920, 1080, 60}},
                                     {"1024x768", "1920x1080"},
                                     1,
                                     {1920, 1080},
                                     3},
                      ResolutionCase{"same size twice applies the first",
                                     {{1024, 768, 60}, {1600, 900, 60}, {1600, 900, 75}},
                                     {"1024x768", "1600x900", "1600x900"},
                                     2,
                                     {1600, 900},
                                     1},
                      ResolutionCase{"an item of no mode changes only the label",
                                     {{1024, 768, 60}},
                                     {"1024x768"},
                                     1,
                                     {1280, 720},
                                     -1}),
    [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(OptionsTest, TheFullScreenToggleShowsAndSetsTheScreensFlagAndStoresNothing) {
    // Starts windowed at a size other than the 1280x720 used above, so the width check shows that
    // switching to full screen keeps the current size.
    engine.screen().setResolution(1600, 900, false);
    auto& f = control<game::Menu_TogleFullScreen, eng::ui::Toggle>("FullScreen");
    frame();
    auto* toggle = f.gameObject().getComponent<eng::ui::Toggle>();
    EXPECT_FALSE(toggle->value());
    ASSERT_TRUE(click("FullScreen"));
    EXPECT_TRUE(engine.screen().fullScreen());
    EXPECT_EQ(engine.screen().width(), 1600);
    EXPECT_EQ(options().OPTONS_iFullScren, stored().OPTONS_iFullScren);
}

// --- Difficulty ---------------------------------------------------------------------------------

class Difficulty : public OptionsTest {
protected:
    game::Menu_PopUp_Diffficulty* d = nullptr;
    eng::ui::PopupList* popup = nullptr;
    eng::ui::Label* current = nullptr;

    // A separate step and not a constructor, so that a test can put a difficulty in the record
    // before the control exists and reads it.
    void build() {
        eng::Scene::BuildBatch batch(scene());
        popup = &scene().createObject("Difficulty", &root->transform()).addComponent<eng::ui::PopupList>();
        d = &popup->gameObject().addComponent<game::Menu_PopUp_Diffficulty>();
        d->_PopupListDifficulty = popup;
        current = &label("Current");
        d->l_CurentDifficulty = current;
        // The order matters: an entry's position is the number kept in the record, so Easy is 0,
        // Normal 1 and Hard 2.
        for (const char* name : {"Easy", "Normal", "Hard"}) {
            auto& entry = label(name);
            entry.setText(name);
            // The entries serve as a source of names. They are inactive, yet their texts must
            // still turn up as the items of the list.
            entry.gameObject().setActive(false);
            d->L_DeffList.emplace_back(&entry.gameObject());
        }
    }
};

struct StoredDifficulty {
    std::string name;
    int stored;
    // The value expected in the record afterwards: the stored one if the list has such an entry,
    // otherwise the nearest end of the list.
    int kept;
    const char* shown;
};

class StoredDifficulties : public Difficulty, public ::testing::WithParamInterface<StoredDifficulty> {};

// With three entries the valid range is 0 to 2, so 3 and 70 become 2 and -1 becomes 0. The list,
// the label and the record must agree on the result.
TEST_P(StoredDifficulties, ShowAnEntryOfTheListAndKeepIt) {
    const StoredDifficulty& c = GetParam();
    record().iDifficult = c.stored;
    build();
    frame();
    EXPECT_EQ(popup->items, (std::vector<std::string>{"Easy", "Normal", "Hard"}));
    EXPECT_EQ(popup->value(), c.shown);
    EXPECT_EQ(current->text(), c.shown);
    EXPECT_EQ(record().iDifficult, c.kept);
    // The slot and the live value are checked only after a repair; for a valid value this test
    // makes no demand on them.
    if (c.stored != c.kept) {
        EXPECT_EQ(options().strPlayerData[0].iDifficult, c.kept) << "a repaired value is in the slot";
        EXPECT_EQ(parameters->iDifficulty, c.kept) << "and played";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredDifficulties,
                         ::testing::Values(StoredDifficulty{"easy", 0, 0, "Easy"},
                                           StoredDifficulty{"hard", 2, 2, "Hard"},
                                           StoredDifficulty{"one past the list", 3, 2, "Hard"},
                                           StoredDifficulty{"far past the list", 70, 2, "Hard"},
                                           StoredDifficulty{"negative", -1, 0, "Easy"}),
                         [](const auto& info) { return test::caseName(info.param.name); });

// Choosing item 0 takes the record from 1 to 0, along with the live value and the slot. A reload
// still gives 1, because a choice does not save.
TEST_F(Difficulty, AChoiceSetsTheRecordTheLiveValueAndTheSlotButNotTheStore) {
    record().iDifficult = 1;
    build();
    frame();
    ASSERT_TRUE(popup->setSelectedIndex(0));
    EXPECT_EQ(current->text(), "Easy");
    EXPECT_EQ(record().iDifficult, 0);
    EXPECT_EQ(parameters->iDifficulty, 0);
    EXPECT_EQ(options().strPlayerData[0].iDifficult, 0);
    EXPECT_EQ(stored().strPlayerData[0].iDifficult, 1);
}

// The added item has index 3 while the entries end at 2. The list accepts the selection, since it
// has such an item, but the control finds no entry for it and leaves record, live value and label
// as they were.
TEST_F(Difficulty, AnItemWithoutAnEntryChangesNothing) {
    record().iDifficult = 1;
    build();
    frame();
    popup->items.push_back("Insane");
    ASSERT_TRUE(popup->setSelectedIndex(3));
    EXPECT_EQ(record().iDifficult, 1);
    EXPECT_EQ(parameters->iDifficulty, 1);
    EXPECT_EQ(current->text(), "Normal");
}

TEST_F(OptionsTest, TheLanguageListNamesEachLanguageInItselfAndAChoiceIsKept) {
    parameters->en_Language = game::enum_Language::LANGUAGE_FR;
    std::vector<std::string> chosen;
    // The hook receives the language code, not the name shown in the list. It must stay silent
    // while the control opens on French.
    parameters->languageChosen = [&](const std::string& code) { chosen.push_back(code); };
    auto& l = control<game::Menu_PopUp_Language, eng::ui::PopupList>("Language");
    auto& shown = label("Shown");
    l.l_CurentLanguage = &shown;
    auto& translated = label("Translated");
    // A label with a key and no fixed text, used to see that text elsewhere on the screen changes
    // with the language.
    translated.setKey("options");
    frame();
    auto* popup = l.gameObject().getComponent<eng::ui::PopupList>();
    EXPECT_EQ(popup->items, (std::vector<std::string>{"English", "Deutsch", "Español", "Français", "Italiano",
                                                      "Nederlands", "Português"}));
    EXPECT_EQ(popup->value(), "Français") << "the language the game is in";
    EXPECT_EQ(shown.text(), "Français");
    EXPECT_TRUE(chosen.empty()) << "opening chooses nothing";

    // Index 1 is "Deutsch". One choice has to change the localisation, the live setting, both
    // labels and the report to the hook.
    ASSERT_TRUE(popup->setSelectedIndex(1));
    EXPECT_EQ(engine.localisation().language(), "DE");
    EXPECT_EQ(parameters->en_Language, game::enum_Language::LANGUAGE_DE);
    EXPECT_EQ(shown.text(), "Deutsch");
    EXPECT_EQ(translated.text(), "Optionen") << "the panels follow";
    EXPECT_EQ(chosen, (std::vector<std::string>{"DE"}));
}

// Each settings-file toggle row: it opens on its live flag, a click flips that flag and reports the
// row's key and the new value for the settings file, and the player's record is left alone.
TEST_F(OptionsTest, EachSettingsToggleShowsItsLiveFlagAndReportsItsKeyAndValue) {
    for (const game::OptionDef& def : game::kOptionDefs) {
        if (def.kind != game::OptionKind::Setting)
            continue;
        SCOPED_TRACE(def.name);
        // Starting from true gives both clicks a known result: the first reports false, the second
        // true.
        parameters->*def.liveFlag = true;
        std::vector<std::string> reported;
        // Set anew for each row, because the hook refers to this pass's own list, which is gone
        // when the pass ends.
        parameters->settingChosen = [&](const char* key, const std::string& value) {
            reported.push_back(std::string(key) + "=" + value);
        };
        // Copied before the control is built, so that the comparison at the end covers its opening
        // as well as the two clicks.
        const game::structPlayerData before = record();
        auto& t = control<game::Menu_ToggleSetting, eng::ui::Toggle>(def.name);
        // Points at the row in the table itself, which is where the control gets its flag and key.
        // It is set before the first frame, after which the flag must be showing.
        t.m_Def = &def;
        frame();
        auto* widget = t.gameObject().getComponent<eng::ui::Toggle>();
        EXPECT_TRUE(widget->value()) << "shows the flag";
        EXPECT_TRUE(reported.empty()) << "opening reports nothing";

        ASSERT_TRUE(click(def.name));
        EXPECT_FALSE(parameters->*def.liveFlag);
        ASSERT_TRUE(click(def.name));
        EXPECT_TRUE(parameters->*def.liveFlag);
        const std::string key = def.settingsKey;
        // Compares the whole list, so a missing, doubled or swapped report fails as well as a
        // wrong key.
        EXPECT_EQ(reported, (std::vector<std::string>{key + "=false", key + "=true"}));
        EXPECT_TRUE(before == record()) << "the record is not the setting's store";
        scene().destroy(t.gameObject());
        frame();
    }
}

TEST_F(OptionsTest, TheVersionLabelShowsTheGamesVersion) {
    parameters->s_Version = "2.3.4";
    auto& v = control<game::Menu_AvtoVersion, eng::ui::Label>("Version");
    // Despite its name, this field is a pointer to the label that shows the version; here that is
    // the label on the control's own object. The text itself comes from the parameter of the same
    // name, set before the frame.
    v.s_Version = v.gameObject().getComponent<eng::ui::Label>();
    frame();
    EXPECT_EQ(v.s_Version->text(), "2.3.4");
}

} // namespace
