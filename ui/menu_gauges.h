// Gauges and faders: the boost gauge that sweeps in and then follows the boost left, a bar emptied
// each time it shows, the scene-persistent screen fader, and the splash scene's hold and cover.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/ui/progress_bar.h"

#include <cstdint>
#include <string>

namespace game {

enum class enum_TimeBarState : std::int32_t { IDLE = 0, ACTIVATE = 1, UPDATE = 2 };

class Menu_TimeBar : public eng::Component {
public:
    eng::Handle<eng::ui::ProgressBar> m_ProgressBar;
    enum_TimeBarState en_TimeBarState = enum_TimeBarState::IDLE;
    float f_CurentTime = 0.0f;

    void onEnable() override;
    void onUpdate() override;
    void TimeBarReset();
};

class Menu_LevelBar : public eng::Component {
public:
    eng::Handle<eng::ui::ProgressBar> m_ProgressBar;

    void onEnable() override;
    void LevelBarReset();
    void LevelBarUpdate(float f_BarValue);
};

// The two covering layers of a fader. A fade-out is the covering layer fading away; a fade-in is the
// covering layer fading in. Each layer carries its own alpha tween, whose end the scene binds to the
// fader's FadeOutFinished / FadeInFinished.
class ScreenFadeLayers : public eng::Component {
public:
    eng::Handle<eng::GameObject> m_FadeOut;
    eng::Handle<eng::GameObject> m_FadeIn;

    void onStart() override;
    void SetFadeOut();
    void SetFadeIn();

protected:
    void hideFadeOut();
};

class Menu_ScreenFader : public ScreenFadeLayers {
public:
    void FadeOutFinished();
    // Loads the scene named GameParameter.s_NextLevel.
    void FadeInFinished();
};

// The title card from its first frame: hold, cover, then load the menu scene; a press skips straight
// to the load. Nothing covers the title before the hold, so the game's name is the first thing seen.
class SplashScreen : public eng::Component {
public:
    std::string s_Screen = "GameMenu";
    float f_Time = 2.0f;
    bool b_Covering = false;
    // The covering layer, with its alpha tween bound to FadeInFinished.
    eng::Handle<eng::GameObject> m_FadeIn;

    void onStart() override;
    void onUpdate() override;
    void FadeInFinished();
};

// Restarts the alpha tween on `layer` from its start and plays it, after activating the layer.
void playLayer(eng::GameObject* layer);

} // namespace game
