// The options panel's controls. Each shows a saved setting when its widget starts and writes the
// player's change back to the profile, to the live values of GameParameter and, for sound, to the
// sound manager. The sound, music and vibration toggles save at once; the sliders and the time-bar,
// help and difficulty controls change the records, which closing the panel saves. Full screen and
// resolution change the screen only.
#pragma once

#include "core/option_defs.h"
#include "platform/render/screen.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"
#include "platform/ui/popup_list.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// "1920x1080".
std::string resolutionText(int width, int height);

// A general toggle (the time bar, the help tips): its row of kOptionDefs says which record field it
// shows and writes.
class Menu_Togle : public eng::Component {
public:
    eng::Handle<eng::ui::Toggle> _TogleFullScreen;
    bool b_ToggleState = false;
    enumToggleType en_ToggleType = enumToggleType::DEFAULT;

    void onStart() override;
    void onEnable() override;
    // Shows the stored value: on only for exactly 1. Sets the widget without a change report, so
    // opening the panel writes nothing.
    void SetToggle();

private:
    void changed(bool on);
    bool m_bound = false;
};

class Menu_TogleFullScreen : public eng::Component {
public:
    eng::Handle<eng::ui::Toggle> _TogleFullScreen;

    void onStart() override;
};

class Menu_TogleSound : public eng::Component {
public:
    eng::Handle<eng::ui::Toggle> _TogleSound;
    bool b_SoundOrMusic = true; // true: effects, false: music
    // The volume slider beside it, moved to the toggle's new volume; optional.
    eng::Handle<eng::ui::Slider> m_Slider;

    void onStart() override;
};

class Menu_TogleVibration : public eng::Component {
public:
    eng::Handle<eng::ui::Toggle> _TogleVibration;

    void onStart() override;
};

class Menu_OptionsMusicVol : public eng::Component {
public:
    eng::Handle<eng::ui::Slider> _Volumeslider;
    // The music toggle beside it, on while the volume is above 0; optional.
    eng::Handle<eng::ui::Toggle> m_Toggle;

    void onStart() override;
};

class Menu_OptionsSoundVol : public eng::Component {
public:
    eng::Handle<eng::ui::Slider> _Volumeslider;
    // The sound toggle beside it, on while the volume is above 0; optional.
    eng::Handle<eng::ui::Toggle> m_Toggle;

    void onStart() override;
};

class Menu_PopUp_Diffficulty : public eng::Component {
public:
    eng::Handle<eng::ui::PopupList> _PopupListDifficulty;
    eng::Handle<eng::ui::Label> l_CurentDifficulty;
    int iListCount = 0;
    int index = -1;
    // One object per difficulty, each with a label whose text is the difficulty's name.
    std::vector<eng::Handle<eng::GameObject>> L_DeffList;

    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void ItemsIndex(const std::string& s_CurentString);

private:
    std::string entryText(int i) const;
    // Shows the stored difficulty: the list's items in the current language, its selection and the
    // label, which holds the entry's key so that it follows a change of language itself.
    void showStored();
    void showEntry(int i);
    void fillItems();
    void changed();
    bool m_bound = false;
    int m_languageListener = 0; // while shown: the items are plain texts that a new language redoes
};

class Menu_PopUp_Resolution : public eng::Component {
public:
    eng::Handle<eng::ui::PopupList> _PopupListResolution;
    eng::Handle<eng::ui::Label> l_CurentResolution;
    std::vector<eng::Resolution> resolutions;
    int iListCount = 0;
    int index = -1;
    // Narrower display modes are not offered.
    static constexpr int kMinWidth = 1024;

    void onStart() override;
    void ItemsIndex(const std::string& s_CurentString);

private:
    void changed();
};

// The language of the game, each by its own name; the choice is kept in the settings file.
class Menu_PopUp_Language : public eng::Component {
public:
    eng::Handle<eng::ui::PopupList> _PopupListLanguage;
    eng::Handle<eng::ui::Label> l_CurentLanguage;

    void onStart() override;

private:
    void changed(int index);
};

// A toggle the settings file keeps (reduce motion): shows its row's live flag and, on a change, sets
// the flag and tells the app the row's key and value to keep. The player's record is not touched.
class Menu_ToggleSetting : public eng::Component {
public:
    eng::Handle<eng::ui::Toggle> _Toggle;
    const OptionDef* m_Def = nullptr;

    void onStart() override;
    void onEnable() override;

private:
    void changed(bool on);
    bool m_bound = false;
};

class Menu_AvtoVersion : public eng::Component {
public:
    eng::Handle<eng::ui::Label> s_Version;

    void onStart() override;
};

} // namespace game
