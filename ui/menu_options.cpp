/*
 * Binds the options panel's toggles, sliders and popup lists to the stored records, the live
 * GameParameter values and the engine. On start a component finds its widget, shows the current
 * value with the change report switched off, and adds a listener through which the player's
 * changes come back. Listeners hold an eng::Handle to their component and do nothing once it gives
 * null. The two volume helpers are shared by the sound toggle and the sliders, which also move
 * each other silently so that one change is applied once. GameParameter, the sound manager and the
 * engine may each be absent, and the code then skips just their part.
 */
#include "ui/menu_options.h"

#include "audio/sound_manager.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/haptics/haptics.h"
#include "platform/log/log.h"
#include "platform/ui/localisation.h"
#include "platform/ui/toolkit.h"

#include <algorithm>

namespace game {

namespace {

// A field that is already set wins; otherwise the widget on the component's own object is looked
// up and kept in the field, where later calls such as SetToggle read it. The result is null when
// neither exists, so callers test it.
template <typename Widget> Widget* widgetOn(eng::GameObject& object, eng::Handle<Widget>& field) {
    if (!field)
        field = object.getComponent<Widget>();
    return field.get();
}

void setLabel(const eng::Handle<eng::ui::Label>& label, const std::string& text) {
    if (eng::ui::Label* l = label.get())
        l->setText(text);
}

// The effect volume reaches the UI clicks, the live value and every sound channel at once.
void applySoundVolume(eng::Engine* engine, double volume) {
    // The record is written first and needs neither engine nor game state, so the choice is kept
    // even when nothing can play it. Saving is left to the caller.
    ProFile::str_ProFileData.OPTONS_dSoundVol = volume;
    if (engine)
        engine->ui().setSoundVolume(static_cast<float>(volume));
    // With a live state the sound manager is given the state's value, so the two agree; without
    // one it still gets the same volume directly.
    if (GameParameter* state = GameParameter::instace) {
        state->fSoundVolume = static_cast<float>(volume);
        if (SoundManager::instance)
            SoundManager::instance->ChangeSoundVolume(state->fSoundVolume);
    } else if (SoundManager::instance) {
        SoundManager::instance->ChangeSoundVolume(static_cast<float>(volume));
    }
}

// The level music follows fMusicVolume on its next frame.
void applyMusicVolume(double volume) {
    ProFile::str_ProFileData.OPTONS_dMusicVol = volume;
    if (GameParameter* state = GameParameter::instace)
        state->fMusicVolume = static_cast<float>(volume);
}

// The member pointer is taken from the option table at compile time, so a lookup that gave null
// would stop the build instead of failing when the popup opens.
constexpr auto kDifficultyField = optionOfKind(OptionKind::Difficulty) -> recordField;

} // namespace

// This text is also a lookup key: the popup's items and Menu_PopUp_Resolution::ItemsIndex must
// both build it here, or a chosen item would match no display mode.
std::string resolutionText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// --- Menu_Togle ---------------------------------------------------------------------------------

void Menu_Togle::onStart() {
    eng::ui::Toggle* toggle = widgetOn(gameObject(), _TogleFullScreen);
    // m_bound keeps a repeated start from adding a second listener, which would write and save
    // each change twice.
    if (toggle && !m_bound) {
        m_bound = true;
        toggle->onChange.add([self = eng::Handle<Menu_Togle>(this)](bool on) {
            if (Menu_Togle* t = self.get())
                t->changed(on);
        });
    }
    SetToggle();
}

void Menu_Togle::onEnable() {
    // Before onStart has filled an unassigned field there is no widget to set, and onStart shows
    // the value itself. Later enables read the record again.
    if (_TogleFullScreen)
        SetToggle();
}

void Menu_Togle::SetToggle() {
    const OptionDef* def = optionOfToggle(en_ToggleType);
    // A type without a row shows as off. The member pointer is applied to the record before the
    // comparison, so a stored 1 gives on, while 0 or 2 gives off.
    b_ToggleState = def && ProFile::str_PlayerData.*def->recordField == 1;
    if (eng::ui::Toggle* toggle = _TogleFullScreen.get())
        toggle->setValue(b_ToggleState, false);
}

void Menu_Togle::changed(bool on) {
    b_ToggleState = on;
    const OptionDef* def = optionOfToggle(en_ToggleType);
    if (!def)
        return;
    // Record, live flag and save go in this order, so the save sees the new value. Without a live
    // state the record alone carries the choice.
    ProFile::str_PlayerData.*def->recordField = on ? 1 : 0;
    if (GameParameter* state = GameParameter::instace)
        state->*def->liveFlag = on;
    ProFile::SaveCurentPlayer();
}

// --- Menu_TogleFullScreen -----------------------------------------------------------------------

void Menu_TogleFullScreen::onStart() {
    eng::ui::Toggle* toggle = widgetOn(gameObject(), _TogleFullScreen);
    eng::Engine* e = engine();
    if (!toggle || !e)
        return;
    // The value comes from the screen itself, not from a record, so the toggle shows the mode the
    // window is really in.
    toggle->setValue(e->screen().fullScreen(), false);
    toggle->onChange.add([self = eng::Handle<Menu_TogleFullScreen>(this)](bool on) {
        Menu_TogleFullScreen* t = self.get();
        // The engine is asked for when the toggle turns, not captured at start. Passing the
        // present width and height back changes only the mode.
        if (eng::Engine* engine = t ? t->engine() : nullptr)
            engine->screen().setResolution(engine->screen().width(), engine->screen().height(), on);
    });
}

// --- Menu_TogleSound ----------------------------------------------------------------------------

void Menu_TogleSound::onStart() {
    eng::ui::Toggle* toggle = widgetOn(gameObject(), _TogleSound);
    if (!toggle)
        return;
    const structProFileData& options = ProFile::str_ProFileData;
    // Without a change report: a stored 0.4 stays 0.4 until the player turns the toggle.
    toggle->setValue((b_SoundOrMusic ? options.OPTONS_dSoundVol : options.OPTONS_dMusicVol) != 0.0, false);
    toggle->onChange.add([self = eng::Handle<Menu_TogleSound>(this)](bool on) {
        Menu_TogleSound* t = self.get();
        if (!t)
            return;
        // The toggle knows only silence and full volume: a stored 0.4 turned off becomes 0.0, and
        // turned on again becomes 1.0.
        const double volume = on ? 1.0 : 0.0;
        if (t->b_SoundOrMusic)
            applySoundVolume(t->engine(), volume);
        else
            applyMusicVolume(volume);
        // Moved without a report, since the slider's own listener would otherwise apply the same
        // volume a second time.
        if (eng::ui::Slider* slider = t->m_Slider.get())
            slider->setValue(static_cast<float>(volume), false);
        ProFile::SaveProFile();
    });
}

// --- Menu_TogleVibration ------------------------------------------------------------------------

void Menu_TogleVibration::onStart() {
    eng::ui::Toggle* toggle = widgetOn(gameObject(), _TogleVibration);
    if (!toggle)
        return;
    // Being static and constexpr, the member pointer can be used inside the listener below without
    // a capture.
    static constexpr auto field = optionOfKind(OptionKind::Vibration)->optionField;
    toggle->setValue(ProFile::str_ProFileData.*field != 0, false);
    toggle->onChange.add([self = eng::Handle<Menu_TogleVibration>(this)](bool on) {
        Menu_TogleVibration* t = self.get();
        if (!t)
            return;
        ProFile::str_ProFileData.*field = on ? 1 : 0;
        if (eng::Engine* e = t->engine()) {
            // The new state is set before the sample pulse, so that turning vibration on can be
            // felt at once; turning it off plays nothing.
            e->haptics().setActive(on);
            if (on)
                e->haptics().haptic(eng::HapticType::Selection);
        }
        ProFile::SaveProFile();
    });
}

// --- The volume sliders -------------------------------------------------------------------------

void Menu_OptionsMusicVol::onStart() {
    eng::ui::Slider* slider = widgetOn(gameObject(), _Volumeslider);
    if (!slider)
        return;
    slider->setValue(static_cast<float>(ProFile::str_ProFileData.OPTONS_dMusicVol), false);
    slider->onChange.add([self = eng::Handle<Menu_OptionsMusicVol>(this)](float value) {
        Menu_OptionsMusicVol* s = self.get();
        if (!s)
            return;
        // Only the record and the live value change while the slider is dragged; no save is made
        // for each step.
        applyMusicVolume(value);
        // The report must stay off: dragging from 0 to 0.4 turns the toggle on, and a reported
        // change would run its listener and jump the volume to 1.0.
        if (eng::ui::Toggle* toggle = s->m_Toggle.get())
            toggle->setValue(value > 0.0f, false);
    });
}

void Menu_OptionsSoundVol::onStart() {
    eng::ui::Slider* slider = widgetOn(gameObject(), _Volumeslider);
    if (!slider)
        return;
    slider->setValue(static_cast<float>(ProFile::str_ProFileData.OPTONS_dSoundVol), false);
    slider->onChange.add([self = eng::Handle<Menu_OptionsSoundVol>(this)](float value) {
        Menu_OptionsSoundVol* s = self.get();
        if (!s)
            return;
        // A missing engine only leaves out the UI volume; the record, the live value and the sound
        // manager are still updated.
        applySoundVolume(s->engine(), value);
        if (eng::ui::Toggle* toggle = s->m_Toggle.get())
            toggle->setValue(value > 0.0f, false);
    });
}

// --- Menu_PopUp_Diffficulty ---------------------------------------------------------------------

std::string Menu_PopUp_Diffficulty::entryText(int i) const {
    // An index outside the list, an empty handle or an object without a label all give an empty
    // text, so callers need no check of their own.
    if (i < 0 || i >= static_cast<int>(L_DeffList.size()))
        return {};
    eng::GameObject* entry = L_DeffList[static_cast<std::size_t>(i)].get();
    eng::ui::Label* label = entry ? entry->getComponent<eng::ui::Label>() : nullptr;
    return label ? label->text() : std::string();
}

// The items are the entries' names in the current language.
void Menu_PopUp_Diffficulty::fillItems() {
    eng::ui::PopupList* popup = _PopupListDifficulty.get();
    if (!popup)
        return;
    // Rebuilt from nothing, with one item pushed for each entry even when its text is empty. Item
    // i therefore stays entry i, which the stored difficulty relies on as an index.
    popup->items.clear();
    for (int i = 0; i < iListCount; ++i)
        popup->items.push_back(entryText(i));
}

void Menu_PopUp_Diffficulty::onStart() {
    // The count must be set before onEnable is called below, because onEnable does nothing while
    // it is 0.
    iListCount = static_cast<int>(L_DeffList.size());
    eng::ui::PopupList* popup = _PopupListDifficulty.get();
    if (popup && !m_bound) {
        m_bound = true;
        popup->onChange.add([self = eng::Handle<Menu_PopUp_Diffficulty>(this)](int) {
            if (Menu_PopUp_Diffficulty* d = self.get())
                d->changed();
        });
    }
    onEnable();
}

void Menu_PopUp_Diffficulty::onEnable() {
    // This also stops an empty list from reaching showStored, where the clamp would get the range
    // 0 to -1, which std::clamp does not allow.
    if (iListCount == 0)
        return; // before the first frame
    // An id of 0 means not listening. onStart calls onEnable itself, so without this test a second
    // subscription could replace the id of the first, which could then never be stopped.
    if (eng::Engine* e = engine(); e && m_languageListener == 0)
        m_languageListener = e->localisation().listen([self = eng::Handle<Menu_PopUp_Diffficulty>(this)] {
            if (Menu_PopUp_Diffficulty* d = self.get())
                d->showStored();
        });
    showStored();
}

// No language change is followed while the popup is hidden; the next onEnable subscribes again and
// refills the items, which catches up with it. The id goes back to 0 so that this can happen.
void Menu_PopUp_Diffficulty::onDisable() {
    if (eng::Engine* e = engine(); e && m_languageListener != 0)
        e->localisation().stopListening(m_languageListener);
    m_languageListener = 0;
}

void Menu_PopUp_Diffficulty::showEntry(int i) {
    eng::ui::Label* shown = l_CurentDifficulty.get();
    eng::GameObject* entry = i >= 0 && i < static_cast<int>(L_DeffList.size())
                                 ? L_DeffList[static_cast<std::size_t>(i)].get()
                                 : nullptr;
    eng::ui::Label* name = entry ? entry->getComponent<eng::ui::Label>() : nullptr;
    if (!shown)
        return;
    // An entry with a key passes the key on; one without gives its plain text. For an index
    // outside the list entryText is empty, so the label is cleared.
    if (name && !name->key().empty())
        shown->setKey(name->key());
    else
        shown->setText(entryText(i));
}

void Menu_PopUp_Diffficulty::showStored() {
    // The items are refilled first, so that the selection set below refers to texts in the current
    // language.
    fillItems();
    structPlayerData& record = ProFile::str_PlayerData;
    // With three entries a stored 5 becomes 2 and a stored -1 becomes 0. The corrected value goes
    // to the record, the live state and the save, so all agree with what is shown.
    if (record.*kDifficultyField < 0 || record.*kDifficultyField >= iListCount) {
        // A stored value beyond the list would show one difficulty and play another: the nearest
        // entry is shown and becomes the setting.
        const int kept = std::clamp(record.*kDifficultyField, 0, iListCount - 1);
        eng::log::warn("stored difficulty {} is not one of the {} difficulties; using {}",
                       record.*kDifficultyField, iListCount, kept);
        record.*kDifficultyField = kept;
        if (GameParameter::instace)
            GameParameter::instace->iDifficulty = kept;
        ProFile::SaveCurentPlayer();
    }
    // Selected without a report, or showing the stored value would run changed() and save it
    // again.
    if (eng::ui::PopupList* popup = _PopupListDifficulty.get())
        popup->setSelectedIndex(record.*kDifficultyField, false);
    showEntry(record.*kDifficultyField);
}

// Leaves the first match in index. Without a match index keeps its former value, so a caller that
// must tell the difference sets it to -1 beforehand.
void Menu_PopUp_Diffficulty::ItemsIndex(const std::string& s_CurentString) {
    for (int i = 0; i < iListCount; ++i)
        if (entryText(i) == s_CurentString) {
            index = i;
            return;
        }
}

void Menu_PopUp_Diffficulty::changed() {
    index = -1;
    eng::ui::PopupList* popup = _PopupListDifficulty.get();
    if (!popup)
        return;
    // The position is found from the popup's current text, and of two items with equal text the
    // first is taken.
    const auto found = std::find(popup->items.begin(), popup->items.end(), popup->value());
    const int i = found == popup->items.end() ? -1 : static_cast<int>(found - popup->items.begin());
    // A value that is not among the items, or an item without an entry, changes nothing.
    if (i < 0 || i >= iListCount)
        return;
    showEntry(i);
    if (GameParameter::instace)
        GameParameter::instace->iDifficulty = i;
    ProFile::str_PlayerData.*kDifficultyField = i;
    ProFile::SaveCurentPlayer();
}

// --- Menu_PopUp_Resolution ----------------------------------------------------------------------

void Menu_PopUp_Resolution::onStart() {
    eng::Engine* e = engine();
    if (!e)
        return;
    setLabel(l_CurentResolution, resolutionText(e->screen().width(), e->screen().height()));
    // The window fills the display's modes when it opens; a headless screen has none.
    resolutions = e->render().resolutions;
    // Counts every display mode, including those too narrow to be offered, because index refers to
    // resolutions and not to the popup's items.
    iListCount = static_cast<int>(resolutions.size());
    eng::ui::PopupList* popup = widgetOn(gameObject(), _PopupListResolution);
    if (!popup)
        return;
    // Skipping narrow modes shifts the positions: with 800x600, 1024x768 and 1920x1080, popup item
    // 0 is mode 1. That is why changed() goes by the text and ignores the reported position.
    for (const eng::Resolution& r : resolutions)
        if (r.width >= kMinWidth)
            popup->items.push_back(resolutionText(r.width, r.height));
    // Shows the present size without a report, so opening the panel does not set the resolution
    // again.
    popup->setValue(resolutionText(e->screen().width(), e->screen().height()), false);
    popup->onChange.add([self = eng::Handle<Menu_PopUp_Resolution>(this)](int) {
        if (Menu_PopUp_Resolution* r = self.get())
            r->changed();
    });
}

void Menu_PopUp_Resolution::ItemsIndex(const std::string& s_CurentString) {
    for (int i = 0; i < iListCount; ++i) {
        const eng::Resolution& r = resolutions[static_cast<std::size_t>(i)];
        if (resolutionText(r.width, r.height) == s_CurentString) {
            index = i;
            return;
        }
    }
}

void Menu_PopUp_Resolution::changed() {
    // ItemsIndex writes index only on a match, so the reset is what makes the -1 test below tell a
    // miss from an earlier choice.
    index = -1;
    eng::ui::PopupList* popup = _PopupListResolution.get();
    eng::Engine* e = engine();
    if (!popup || !e)
        return;
    const std::string chosen(popup->value());
    setLabel(l_CurentResolution, chosen);
    ItemsIndex(chosen);
    if (index == -1)
        return;
    // ItemsIndex only stores positions below iListCount, which onStart took from this same vector,
    // so the access stays in range as long as the two change together.
    const eng::Resolution& r = resolutions[static_cast<std::size_t>(index)];
    // The present full-screen state is passed back, so choosing a size does not switch the mode.
    e->screen().setResolution(r.width, r.height, e->screen().fullScreen());
}

// --- Menu_PopUp_Language -----------------------------------------------------------------------

void Menu_PopUp_Language::onStart() {
    eng::ui::PopupList* popup = widgetOn(gameObject(), _PopupListLanguage);
    if (!popup)
        return;
    popup->items.clear();
    // The loop ends at the first value without a name, so the languages must be numbered from 0
    // without gaps. An item's position is then its enum value, which the selection below and the
    // cast in changed() both depend on.
    for (std::int32_t i = 0; languageName(static_cast<enum_Language>(i)); ++i)
        popup->items.emplace_back(languageName(static_cast<enum_Language>(i)));
    const enum_Language current =
        GameParameter::instace ? GameParameter::instace->en_Language : enum_Language::LANGUAGE_EN;
    popup->setSelectedIndex(static_cast<int>(current), false);
    // The name is tested because building a std::string from a null pointer is undefined.
    setLabel(l_CurentLanguage, languageName(current) ? languageName(current) : "");
    popup->onChange.add([self = eng::Handle<Menu_PopUp_Language>(this)](int index) {
        if (Menu_PopUp_Language* l = self.get())
            l->changed(index);
    });
}

void Menu_PopUp_Language::changed(int index) {
    const auto language = static_cast<enum_Language>(index);
    // An index that has no language code is dropped here, before the label, the localisation or
    // the live state is touched.
    const char* code = languageCode(language);
    if (!code)
        return;
    setLabel(l_CurentLanguage, languageName(language));
    if (eng::Engine* e = engine())
        e->localisation().setLanguage(code);
    if (GameParameter* state = GameParameter::instace) {
        // Stored before the callback runs, so that code reading the live state from there sees the
        // new language.
        state->en_Language = language;
        if (state->languageChosen)
            state->languageChosen(code);
    }
}

// --- Menu_ToggleSetting ------------------------------------------------------------------------

void Menu_ToggleSetting::onStart() {
    eng::ui::Toggle* toggle = widgetOn(gameObject(), _Toggle);
    // As in Menu_Togle, the flag allows only one listener however often the start runs.
    if (toggle && !m_bound) {
        m_bound = true;
        toggle->onChange.add([self = eng::Handle<Menu_ToggleSetting>(this)](bool on) {
            if (Menu_ToggleSetting* t = self.get())
                t->changed(on);
        });
    }
    onEnable();
}

void Menu_ToggleSetting::onEnable() {
    const GameParameter* state = GameParameter::instace;
    // Needs the widget, the row and the live state together; if one is missing the toggle keeps
    // what it shows.
    if (eng::ui::Toggle* toggle = _Toggle.get(); toggle && m_Def && state)
        toggle->setValue(state->*m_Def->liveFlag, false);
}

void Menu_ToggleSetting::changed(bool on) {
    GameParameter* state = GameParameter::instace;
    // m_Def must be set from outside; until then a change is ignored.
    if (!m_Def || !state)
        return;
    // The flag changes first and takes effect even when no callback is set; the callback then gets
    // the value as the text "true" or "false".
    state->*m_Def->liveFlag = on;
    if (state->settingChosen)
        state->settingChosen(m_Def->settingsKey, on ? "true" : "false");
}

// --- Menu_AvtoVersion ---------------------------------------------------------------------------

void Menu_AvtoVersion::onStart() {
    // Without a live state the label falls back on gameVersion().
    setLabel(s_Version,
             GameParameter::instace ? GameParameter::instace->s_Version : std::string(gameVersion()));
}

} // namespace game
