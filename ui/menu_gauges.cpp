/*
 * Feeds two progress bars and runs the fades that lead from one scene to the next. The time bar is
 * a small state machine that restarts whenever it is enabled. The faders start one covering layer
 * through playLayer and hide the other, and the scene load waits for FadeInFinished, except that
 * the splash screen also loads on a press.
 */
#include "ui/menu_gauges.h"

#include "core/game_parameter.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/activation.h"
#include "platform/ui/tween.h"

namespace game {

void playLayer(eng::GameObject* layer) {
    if (!layer)
        return;
    eng::ui::activate(*layer, true);
    // A layer without an alpha tween is only activated.
    if (auto* tween = layer->getComponent<eng::ui::TweenAlpha>()) {
        tween->resetToBeginning();
        tween->setEnabled(true);
    }
}

void Menu_TimeBar::onEnable() {
    TimeBarReset();
}

void Menu_TimeBar::TimeBarReset() {
    if (eng::ui::ProgressBar* bar = m_ProgressBar.get())
        bar->setValue(0.0f);
    en_TimeBarState = enum_TimeBarState::ACTIVATE;
    f_CurentTime = 0.0f;
}

void Menu_TimeBar::onUpdate() {
    eng::ui::ProgressBar* bar = m_ProgressBar.get();
    switch (en_TimeBarState) {
    case enum_TimeBarState::ACTIVATE:
        // The factor 10 makes the sweep last about 0.1 s of scene time: an update of 0.02 s adds
        // 0.2. Overshoot is cut to 1 before the bar sees it.
        f_CurentTime += scene().time().deltaTime() * 10.0f;
        if (f_CurentTime > 1.0f) {
            f_CurentTime = 1.0f;
            en_TimeBarState = enum_TimeBarState::UPDATE;
        }
        if (bar)
            bar->setValue(f_CurentTime);
        break;
    case enum_TimeBarState::UPDATE:
        // Without a GameParameter instance the bar keeps its last value.
        if (bar && GameParameter::instace)
            bar->setValue(GameParameter::instace->fBoost);
        break;
    case enum_TimeBarState::IDLE:
        break;
    }
}

void Menu_LevelBar::onEnable() {
    LevelBarReset();
}

void Menu_LevelBar::LevelBarReset() {
    LevelBarUpdate(0.0f);
}

void Menu_LevelBar::LevelBarUpdate(float f_BarValue) {
    if (eng::ui::ProgressBar* bar = m_ProgressBar.get())
        bar->setValue(f_BarValue);
}

void ScreenFadeLayers::onStart() {
    SetFadeOut();
}

void ScreenFadeLayers::SetFadeOut() {
    playLayer(m_FadeOut.get());
    eng::ui::activate(m_FadeIn.get(), false);
}

void ScreenFadeLayers::SetFadeIn() {
    playLayer(m_FadeIn.get());
    eng::ui::activate(m_FadeOut.get(), false);
}

void ScreenFadeLayers::hideFadeOut() {
    eng::ui::activate(m_FadeOut.get(), false);
}

void Menu_ScreenFader::FadeOutFinished() {
    hideFadeOut();
}

void Menu_ScreenFader::FadeInFinished() {
    eng::Engine* e = engine();
    if (e && GameParameter::instace)
        e->scenes().loadScene(GameParameter::instace->s_NextLevel);
}

void SplashScreen::onStart() {
    eng::ui::activate(m_FadeIn.get(), false);
}

void SplashScreen::FadeInFinished() {
    if (eng::Engine* e = engine())
        e->scenes().loadScene(s_Screen);
}

void SplashScreen::onUpdate() {
    // b_Covering lets the cover start only once. Without it, each update after the hold would
    // rewind the tween and the fade could not finish.
    if (!b_Covering) {
        f_Time -= scene().time().deltaTime();
        if (f_Time < 0.0f) {
            b_Covering = true;
            playLayer(m_FadeIn.get());
        }
    }
    eng::Engine* e = engine();
    // Tested during the hold and the cover alike, so a press does not wait for the fade.
    if (e && e->input().anyPressed()) // any key, pad button, click or touch
        e->scenes().loadScene(s_Screen);
}

} // namespace game
