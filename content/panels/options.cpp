// The options panel: the rows of the options table in two columns, each a caption left of its
// control, then the version and the way to the help pages.
// Tested by tests/content/options_screens_test.cpp (every row of the options table in its column and order;
// toggles saved at once, sliders when the panel closes, from the menu and the pause),
// tests/content/screens_gl_test.cpp (each setting on its control) and tests/content/focus_test.cpp (an open
// list and a slider by keys).
#include "content/panels/panels.h"
#include "content/ui_kit.h"

#include "core/option_defs.h"
#include "platform/ui/popup_list.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "ui/menu_options.h"

#include <algorithm>

namespace content::panels {

namespace {

using eng::GameObject;
using namespace game::palette;
using namespace kit;

// Each column's rows top to bottom; the fifth sits closer, above the way to the help pages.
constexpr float kOptionRows[] = {-160.0f, -80.0f, 0.0f, 80.0f, 150.0f};

// Where a column's captions and controls stand.
struct Column {
    float caption;
    float toggle;
    float list;
};
constexpr Column kLeftColumn{-345.0f, -240.0f, -140.0f};
constexpr Column kRightColumn{165.0f, 292.0f, 355.0f};
constexpr float kSliderAfterToggle = 155.0f;

// A column holds as many rows as it has places.
constexpr bool rowsFitTheColumns() {
    std::size_t rows[2] = {0, 0};
    for (const game::OptionDef& def : game::kOptionDefs)
        ++rows[def.column == game::OptionColumn::Left ? 0 : 1];
    return rows[0] <= std::size(kOptionRows) && rows[1] <= std::size(kOptionRows);
}
static_assert(rowsFitTheColumns(), "an options column has no place for another row");

// A control of a row, or its caption (named by its localisation key).
struct ControlDef {
    const char* name;
    glm::vec2 at;
};

constexpr float kToggleSize = 64.0f;
constexpr glm::vec2 kPopupSize{200.0f, 64.0f};
constexpr float kCaptionWidth = 180.0f;
constexpr float kCaptionGap = 10.0f; // between a caption's longest text and its control

// A caption left of its control, its box ending short of the control's left edge (`controlLeft`), so
// a long word of another language is fitted before it reaches the control.
void optionCaption(GameObject& p, const ControlDef& def, float controlLeft) {
    const float left = def.at.x - kCaptionWidth * 0.5f;
    const float width = std::min(kCaptionWidth, controlLeft - kCaptionGap - left);
    label(p, {.name = def.name,
              .key = def.name,
              .at = {left + width * 0.5f, def.at.y},
              .size = {width, 60.0f},
              .align = eng::ui::TextAlign::Left});
}

template <typename Control> Control& optionToggle(GameObject& p, const ControlDef& def) {
    auto& t = add<eng::ui::Toggle>(p, def.name);
    t.offset = def.at;
    t.size = {kToggleSize, kToggleSize};
    t.color = kTile;
    t.cornerRadius = 14.0f;
    t.markColor = kGo;
    t.clickSound = kMenuClick;
    return t.gameObject().template addComponent<Control>();
}

eng::ui::Slider& optionSlider(GameObject& p, const ControlDef& def) {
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
OptionPopup optionPopup(GameObject& p, const ControlDef& def) {
    auto& popup = add<eng::ui::PopupList>(p, def.name);
    popup.offset = def.at;
    popup.size = kPopupSize;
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

// One row of the options table: its caption, then its control and what the control needs.
void optionRow(PanelContext& s, GameObject& p, const game::OptionDef& def, const Column& column, float y) {
    const glm::vec2 toggleAt{column.toggle, y};
    const glm::vec2 listAt{column.list, y};
    const bool listed = def.kind == game::OptionKind::Resolution ||
                        def.kind == game::OptionKind::Difficulty || def.kind == game::OptionKind::Language;
    optionCaption(p, {.name = def.labelKey, .at = {column.caption, y}},
                  listed ? listAt.x - kPopupSize.x * 0.5f : toggleAt.x - kToggleSize * 0.5f);
    switch (def.kind) {
    case game::OptionKind::Volume: {
        // A toggle for all or nothing and a slider for the level, each following the other.
        auto& toggle = optionToggle<game::Menu_TogleSound>(p, {.name = def.name, .at = toggleAt});
        toggle.b_SoundOrMusic = def.effects;
        eng::ui::Slider& slider =
            optionSlider(p, {.name = def.sliderName, .at = {column.toggle + kSliderAfterToggle, y}});
        toggle.m_Slider = &slider;
        eng::ui::Toggle* widget = toggle.gameObject().getComponent<eng::ui::Toggle>();
        if (def.effects)
            slider.gameObject().addComponent<game::Menu_OptionsSoundVol>().m_Toggle = widget;
        else
            slider.gameObject().addComponent<game::Menu_OptionsMusicVol>().m_Toggle = widget;
        break;
    }
    case game::OptionKind::Toggle:
        optionToggle<game::Menu_Togle>(p, {.name = def.name, .at = toggleAt}).en_ToggleType = def.toggle;
        break;
    case game::OptionKind::Vibration:
        optionToggle<game::Menu_TogleVibration>(p, {.name = def.name, .at = toggleAt});
        break;
    case game::OptionKind::Setting:
        optionToggle<game::Menu_ToggleSetting>(p, {.name = def.name, .at = toggleAt}).m_Def = &def;
        break;
    case game::OptionKind::FullScreen:
        optionToggle<game::Menu_TogleFullScreen>(p, {.name = def.name, .at = toggleAt});
        break;
    case game::OptionKind::Resolution: {
        const OptionPopup list = optionPopup(p, {.name = def.name, .at = listAt});
        list.list.gameObject().addComponent<game::Menu_PopUp_Resolution>().l_CurentResolution = &list.shown;
        break;
    }
    case game::OptionKind::Difficulty: {
        const OptionPopup list = optionPopup(p, {.name = def.name, .at = listAt});
        auto& difficulty = list.list.gameObject().addComponent<game::Menu_PopUp_Diffficulty>();
        difficulty.l_CurentDifficulty = &list.shown;
        difficulty._PopupListDifficulty = &list.list;
        // The names of the choices, in their order; the list reads them in the current language.
        GameObject& names = s.scene.createObject("DifficultyNames", &p.transform());
        for (const char* key : def.choiceKeys) {
            auto& name = add<eng::ui::Label>(names, key);
            name.setKey(key);
            name.color = {0.0f, 0.0f, 0.0f, 0.0f}; // opening the panel activates its whole tree
            difficulty.L_DeffList.emplace_back(&name.gameObject());
        }
        names.setActive(false);
        break;
    }
    case game::OptionKind::Language: {
        const OptionPopup list = optionPopup(p, {.name = def.name, .at = listAt});
        list.list.gameObject().addComponent<game::Menu_PopUp_Language>().l_CurentLanguage = &list.shown;
        break;
    }
    }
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

    int rowsTaken[2] = {0, 0};
    for (const game::OptionDef& def : game::kOptionDefs) {
        const bool left = def.column == game::OptionColumn::Left;
        const float y = kOptionRows[rowsTaken[left ? 0 : 1]++];
        optionRow(s, p, def, left ? kLeftColumn : kRightColumn, y);
    }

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
                                  .at = {330.0f, 235.0f}, // beside Back: the columns are full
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
