// Shows the ad service on screen: the full-screen house advert (backdrop, card, its "AD" mark,
// countdown, Skip and Close, a test badge) and the banner strip, as toolkit widgets that mirror
// engine().ads() each frame.
// The Back button closes an open advert before the game reads it. The game's time scale is left
// alone: the service counts down on real time, and the flows that show adverts decide about pausing.
#pragma once

#include "platform/ads/ad_service.h"
#include "platform/engine/engine.h"
#include "platform/scene/component.h"

#include <string>

namespace eng::ui {
class Button;
class Label;
class ProgressBar;
class Sprite;
class UiRoot;
class Widget;
} // namespace eng::ui

namespace game {

class AdOverlayView : public eng::Component {
public:
    static inline AdOverlayView* instance = nullptr;
    static inline bool b_AdOverlayCreated = false;

    // Above every other UI root of the game.
    static constexpr int kDepth = 10000;

    void onCreate() override;
    void onLateUpdate() override;
    void onDestroy() override;

    // The widget tree, for tests and tools. Null on a copy that removed itself.
    eng::ui::UiRoot* root() const { return m_root; }
    eng::ui::Widget* panel() const { return m_panel; }
    eng::ui::Sprite* card() const { return m_card; }
    eng::ui::Label* title() const { return m_title; }
    eng::ui::Label* countdown() const { return m_countdown; }
    // "AD" on every advert, in the player's language.
    eng::ui::Sprite* adMark() const { return m_mark; }
    eng::ui::Widget* testBadge() const { return m_badge; }
    eng::ui::Button* skipButton() const { return m_skip; }
    eng::ui::Button* closeButton() const { return m_close; }
    eng::ui::Sprite* banner() const { return m_banner; }
    eng::ui::Label* bannerText() const { return m_bannerText; }

private:
    // Runs in the input phase, after the input sources and before the UI gets the pointers and the
    // game its update, so Back reaches the advert first.
    struct InputHook : eng::EngineSystem {
        AdOverlayView* view = nullptr;
        void onInput(eng::Engine& engine) override;
    };

    void build();
    void handleBack(eng::Engine& engine);
    void sync();
    void syncOverlay(const eng::AdOverlay& overlay);
    void syncBanner(const eng::AdBanner& banner);
    // Shows a string-table key in the current language, any other text as it is; only on a change.
    void showText(eng::ui::Label& label, std::string& shown, const std::string& text);

    InputHook m_hook;
    bool m_hooked = false;

    eng::ui::UiRoot* m_root = nullptr;
    eng::ui::Widget* m_panel = nullptr;
    eng::ui::Sprite* m_card = nullptr;
    eng::ui::Sprite* m_mark = nullptr;
    eng::ui::Widget* m_badge = nullptr;
    eng::ui::Label* m_title = nullptr;
    eng::ui::Label* m_text = nullptr;
    eng::ui::Label* m_hint = nullptr;
    eng::ui::Widget* m_ring = nullptr;
    eng::ui::Label* m_countdown = nullptr;
    eng::ui::ProgressBar* m_progress = nullptr;
    eng::ui::Button* m_skip = nullptr;
    eng::ui::Button* m_close = nullptr;
    eng::ui::Sprite* m_banner = nullptr;
    eng::ui::Label* m_bannerText = nullptr;

    std::string m_shownTitle;
    std::string m_shownText;
    std::string m_shownBanner;
    int m_shownSeconds = -1;
};

} // namespace game
