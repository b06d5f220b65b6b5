// The options panel: two columns of rows, each a caption left of its control, then the language,
// the version and the way to the help pages.
#include "content/panels/panels.h"
#include "content/ui_kit.h"

#include "platform/ui/popup_list.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "ui/menu_options.h"

namespace content::panels {

namespace {

using eng::GameObject;
using namespace game::palette;
using namespace kit;

constexpr float kOptionRows[] = {-160.0f, -80.0f, 0.0f, 80.0f};
constexpr float kLeftCaption = -345.0f;
constexpr float kRightCaption = 165.0f;
constexpr float kLeftControl = -240.0f;
constexpr float kRightControl = 292.0f;

// A control of a row, or its caption (named by its localisation key).
struct OptionDef {
    const char* name;
    glm::vec2 at;
};

void optionCaption(GameObject& p, const OptionDef& def) {
    label(p, {.name = def.name,
              .key = def.name,
              .at = def.at,
              .size = {180.0f, 60.0f},
              .align = eng::ui::TextAlign::Left,
              .shrinkToFit = true});
}

template <typename Control> Control& optionToggle(GameObject& p, const OptionDef& def) {
    auto& t = add<eng::ui::Toggle>(p, def.name);
    t.offset = def.at;
    t.size = {64.0f, 64.0f};
    t.color = kTile;
    t.cornerRadius = 14.0f;
    t.markColor = kGo;
    t.clickSound = kMenuClick;
    return t.gameObject().template addComponent<Control>();
}

eng::ui::Slider& optionSlider(GameObject& p, const OptionDef& def) {
    auto& s = add<eng::ui::Slider>(p, def.name);
    s.offset = def.at;
    s.size = {170.0f, 40.0f};
    s.backgroundColor = kTile;
    s.fillColor = kSide;
    s.thumbColor = kNavy;
    return s;
}

// A popup list whose chosen value is shown by the label inside it, so it can also show a value the
// list does not hold (a window size that is no display mode).
struct OptionPopup {
    eng::ui::PopupList& list;
    eng::ui::Label& shown;
};
OptionPopup optionPopup(GameObject& p, const OptionDef& def) {
    auto& popup = add<eng::ui::PopupList>(p, def.name);
    popup.offset = def.at;
    popup.size = {200.0f, 64.0f};
    popup.color = kTile;
    popup.cornerRadius = 14.0f;
    popup.showValue = false;
    popup.textColor = kNavy;
    popup.itemColor = kTile;
    popup.selectedItemColor = {0.78f, 0.85f, 0.98f, 1.0f};
    popup.fontSize = 26.0f;
    popup.clickSound = kMenuClick;
    auto& value = add<eng::ui::Label>(popup.gameObject(), "Value");
    fillParent(value);
    value.fontSize = 26.0f;
    value.color = kNavy;
    value.shrinkToFit = true;
    return {popup, value};
}

} // namespace

GameObject& buildOptions(PanelContext& s, GameObject& helpPages) {
    GameObject& p =
        modalPanel(s.root, {.name = "Options", .depth = kSubPanelDepth, .cardSize = {940.0f, 600.0f}});
    label(p, {.name = "Title",
              .key = "options",
              .at = {0.0f, -245.0f},
              .size = {800.0f, 70.0f},
              .fontSize = 56.0f});

    // Effects and music: a toggle for all or nothing and a slider for the level, each following the
    // other.
    const struct {
        const char* key;
        const char* toggle;
        const char* slider;
        bool effects;
    } volumes[] = {{"sound", "SoundToggle", "SoundVolume", true},
                   {"music", "MusicToggle", "MusicVolume", false}};
    for (int row = 0; row < 2; ++row) {
        const float y = kOptionRows[row];
        optionCaption(p, {.name = volumes[row].key, .at = {kLeftCaption, y}});
        auto& toggle =
            optionToggle<game::Menu_TogleSound>(p, {.name = volumes[row].toggle, .at = {kLeftControl, y}});
        toggle.b_SoundOrMusic = volumes[row].effects;
        eng::ui::Slider& slider = optionSlider(p, {.name = volumes[row].slider, .at = {-85.0f, y}});
        toggle.m_Slider = &slider;
        eng::ui::Toggle* widget = toggle.gameObject().getComponent<eng::ui::Toggle>();
        if (volumes[row].effects)
            slider.gameObject().addComponent<game::Menu_OptionsSoundVol>().m_Toggle = widget;
        else
            slider.gameObject().addComponent<game::Menu_OptionsMusicVol>().m_Toggle = widget;
    }
    optionCaption(p, {.name = "vibration", .at = {kLeftCaption, kOptionRows[2]}});
    optionToggle<game::Menu_TogleVibration>(p, {.name = "Vibration", .at = {kLeftControl, kOptionRows[2]}});
    optionCaption(p, {.name = "full_screen", .at = {kLeftCaption, kOptionRows[3]}});
    optionToggle<game::Menu_TogleFullScreen>(p, {.name = "FullScreen", .at = {kLeftControl, kOptionRows[3]}});

    constexpr float kListX = 355.0f;
    optionCaption(p, {.name = "resolution", .at = {kRightCaption, kOptionRows[0]}});
    const OptionPopup resolution = optionPopup(p, {.name = "Resolution", .at = {kListX, kOptionRows[0]}});
    resolution.list.gameObject().addComponent<game::Menu_PopUp_Resolution>().l_CurentResolution =
        &resolution.shown;

    optionCaption(p, {.name = "difficulty", .at = {kRightCaption, kOptionRows[1]}});
    const OptionPopup difficultyList = optionPopup(p, {.name = "Difficulty", .at = {kListX, kOptionRows[1]}});
    auto& difficulty = difficultyList.list.gameObject().addComponent<game::Menu_PopUp_Diffficulty>();
    difficulty.l_CurentDifficulty = &difficultyList.shown;
    difficulty._PopupListDifficulty = &difficultyList.list;
    // The names of the difficulties, in their order; the list reads them in the current language.
    GameObject& names = s.scene.createObject("DifficultyNames", &p.transform());
    for (const char* key : {"easy", "normal", "hard"}) {
        auto& name = add<eng::ui::Label>(names, key);
        name.setKey(key);
        name.color = {0.0f, 0.0f, 0.0f, 0.0f}; // opening the panel activates its whole tree
        difficulty.L_DeffList.emplace_back(&name.gameObject());
    }
    names.setActive(false);

    const struct {
        const char* key;
        const char* name;
        game::enumToggleType type;
    } flags[] = {{"time_bar", "TimeBar", game::enumToggleType::TIME_BAR},
                 {"help_tips", "HelpTips", game::enumToggleType::SHOW_HELP}};
    for (int i = 0; i < 2; ++i) {
        const float y = kOptionRows[2 + i];
        optionCaption(p, {.name = flags[i].key, .at = {kRightCaption, y}});
        optionToggle<game::Menu_Togle>(p, {.name = flags[i].name, .at = {kRightControl, y}}).en_ToggleType =
            flags[i].type;
    }

    // The language on a fifth row, under the sound controls.
    optionCaption(p, {.name = "language", .at = {kLeftCaption, 150.0f}});
    const OptionPopup language = optionPopup(p, {.name = "Language", .at = {-140.0f, 150.0f}});
    language.list.gameObject().addComponent<game::Menu_PopUp_Language>().l_CurentLanguage = &language.shown;

    label(p, {.name = "VersionCaption",
              .key = "version",
              .at = {-390.0f, 250.0f},
              .size = {110.0f, 36.0f},
              .fontSize = 22.0f,
              .color = kHintText,
              .align = eng::ui::TextAlign::Left});
    auto& version = label(p, {.name = "Version",
                              .at = {-290.0f, 250.0f},
                              .size = {110.0f, 36.0f},
                              .fontSize = 22.0f,
                              .color = kHintText,
                              .align = eng::ui::TextAlign::Left});
    version.gameObject().addComponent<game::Menu_AvtoVersion>().s_Version = &version;

    // The help pages come back to the options; as an options panel kind, so that closing the options
    // afterwards still saves.
    auto& helpButton = button(p, {.name = "HelpButton",
                                  .key = "help",
                                  .at = {330.0f, 150.0f},
                                  .size = {190.0f, 60.0f},
                                  .fontSize = 28.0f});
    opener(helpButton.gameObject(), {.open = &helpPages,
                                     .close = &p,
                                     .kind = game::enumOpenPanel::PANEL_SELECT_OPTIONS,
                                     .remember = game::enumMemoryPanel::PANEL_MEMORY_LEVEL_02});

    closeButton(s, p, {0.0f, 235.0f});
    p.setActive(false);
    return p;
}

} // namespace content::panels
