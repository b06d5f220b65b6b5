/*
 * Builds the advert and banner widgets once, then keeps copying the ad service's state into them.
 * onCreate() makes the tree and joins the engine's input phase. After that sync() runs in each
 * late update, and again straight after a Back press or an accepted Skip or Close, so the screen
 * follows at once. Button presses only inform the service; what is visible is decided when sync()
 * reads the service's state back. The m_shown members remember the last values written, so
 * unchanged labels are left alone.
 */
#include "ads/ad_overlay.h"

#include "core/palette.h"
#include "core/persistent_singleton.h"
#include "platform/input/input.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/sprite.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/widget.h"

#include <charconv>
#include <cmath>

namespace game {

namespace {

using eng::ui::Anchor;
using eng::ui::Color;
using eng::ui::Stretch;

using palette::kAccent;
using palette::kBodyText;
using palette::kCard;
using palette::kHintText;
using palette::kNavy;
using palette::kWhite;
constexpr Color kBadge = palette::kGold;
constexpr Color kSkip = palette::kMuted;
constexpr Color kClose = palette::kGo;

template <typename T> T& child(eng::Scene& scene, eng::GameObject& parent, const char* name) {
    return scene.createObject(name, &parent.transform()).addComponent<T>();
}

// Stretched both ways with zero size, the label fills its parent. The size then counts as a
// difference from the parent's, so a caller can shrink the label with a negative value.
eng::ui::Label& fillLabel(eng::Scene& scene, eng::GameObject& parent, const char* name, float fontSize,
                          Color color) {
    auto& label = child<eng::ui::Label>(scene, parent, name);
    label.stretch = Stretch::Both;
    label.size = {0.0f, 0.0f};
    label.fontSize = fontSize;
    label.color = color;
    return label;
}

// A big rounded button with its caption; at least 96 units high, a comfortable finger target.
eng::ui::Button& roundButton(eng::Scene& scene, eng::GameObject& parent, const char* name, const char* key,
                             Color color) {
    auto& button = child<eng::ui::Button>(scene, parent, name);
    button.anchor = Anchor::Bottom;
    button.pivot = {0.5f, 1.0f};
    // Y grows downwards, so a negative offset lifts the button off the bottom edge: on the
    // 470-unit card it spans 326 to 426 from the top.
    button.offset = {0.0f, -44.0f};
    button.size = {300.0f, 100.0f};
    button.cornerRadius = 50.0f;
    button.color = color;
    fillLabel(scene, button.gameObject(), "Label", 38.0f, kWhite).setKey(key);
    return button;
}

// A gold pill with a dark caption: the banner's "AD", the advert's own mark and its test badge.
eng::ui::Sprite& badge(eng::Scene& scene, eng::GameObject& parent, const char* name, const char* key,
                       glm::vec2 size, float fontSize) {
    auto& pill = child<eng::ui::Sprite>(scene, parent, name);
    pill.size = size;
    // Half the height makes the ends semicircles: a 44-unit badge gets a radius of 22.
    pill.cornerRadius = size.y / 2.0f;
    pill.color = kBadge;
    fillLabel(scene, pill.gameObject(), "Label", fontSize, kNavy).setKey(key);
    return pill;
}

// Compares the widget's own flag, not its state in the hierarchy, so a child of a hidden panel is
// still judged by what was last set on it. A null widget is ignored, and an unchanged state causes
// no setActive() call.
void show(eng::ui::Widget* widget, bool visible) {
    if (widget && widget->gameObject().activeSelf() != visible)
        widget->gameObject().setActive(visible);
}

} // namespace

// A rejected copy returns before build() and the hook, so its m_root stays null and m_hooked
// false; sync() and onDestroy() rely on both.
void AdOverlayView::onCreate() {
    // The overlay rides on the ad handler's object, which the handler keeps across scene loads.
    if (!startPersistentSingleton(*this, b_AdOverlayCreated, SingletonCarrier::Rider))
        return;
    instance = this;
    build();
    if (eng::Engine* e = engine()) {
        m_hook.view = this;
        e->addSystem(m_hook);
        m_hooked = true;
    }
    // Sets the visibility of the new widgets now instead of leaving it to the first late update.
    sync();
}

void AdOverlayView::onDestroy() {
    // The hook is a member of this view, so the engine must let go of it before the view is gone.
    // Only a view that registered it takes it out.
    if (m_hooked)
        if (eng::Engine* e = engine())
            e->removeSystem(m_hook);
    m_hooked = false;
    // A rejected copy is destroyed too and must not clear the pointer to the live view.
    if (instance == this)
        instance = nullptr;
}

void AdOverlayView::build() {
    eng::Scene& s = scene();
    eng::GameObject& rootObject = s.createObject("AdOverlay", &gameObject().transform());
    m_root = &rootObject.addComponent<eng::ui::UiRoot>();
    m_root->depth = kDepth;

    // The banner sits below the full-screen advert, which covers it while open.
    m_banner = &child<eng::ui::Sprite>(s, rootObject, "Banner");
    m_banner->anchor = Anchor::TopLeft;
    m_banner->pivot = {0.0f, 0.0f};
    m_banner->color = {kNavy.r, kNavy.g, kNavy.b, 0.96f};
    m_banner->cornerRadius = 8.0f;
    // A title wider than the strip is cut at its edge.
    m_banner->clipChildren = true;
    m_banner->blocksPointer = true; // a tap on the banner is the banner's, not the game's
    m_banner->depth = 0;
    auto& tag = badge(s, m_banner->gameObject(), "Tag", "ad_tag", {52.0f, 28.0f}, 17.0f);
    tag.anchor = Anchor::Left;
    tag.pivot = {0.0f, 0.5f};
    tag.offset = {8.0f, 0.0f};
    m_bannerText = &fillLabel(s, m_banner->gameObject(), "Text", 22.0f, kWhite);
    // The text starts after the tag: 8 offset + 52 width + 6 gap = 66. Taking 74 off the width
    // leaves 8 units free on the right.
    m_bannerText->offset = {66.0f, 0.0f};
    m_bannerText->size = {-74.0f, 0.0f};

    m_panel = &child<eng::ui::Widget>(s, rootObject, "Panel");
    m_panel->stretch = Stretch::Both;
    m_panel->size = {0.0f, 0.0f};
    m_panel->depth = 1;

    // Dims whatever is behind and takes every pointer, so nothing under the advert can be pressed.
    auto& backdrop = child<eng::ui::Sprite>(s, m_panel->gameObject(), "Backdrop");
    backdrop.stretch = Stretch::Both;
    backdrop.size = {0.0f, 0.0f};
    backdrop.color = {0.03f, 0.04f, 0.08f, 0.9f};
    backdrop.blocksPointer = true;

    m_card = &child<eng::ui::Sprite>(s, m_panel->gameObject(), "Card");
    m_card->size = {780.0f, 470.0f};
    m_card->cornerRadius = 36.0f;
    m_card->color = kCard;
    m_card->blocksPointer = true;
    eng::GameObject& card = m_card->gameObject();

    // Every full-screen advert says that it is one, in the player's language; a test advert also
    // says that it is a test, beside the mark.
    auto& mark = badge(s, card, "AdMark", "ad_tag", {84.0f, 44.0f}, 22.0f);
    mark.anchor = Anchor::TopLeft;
    mark.pivot = {0.0f, 0.0f};
    mark.offset = {28.0f, 28.0f};
    m_mark = &mark;
    auto& test = badge(s, card, "TestBadge", "test_ad", {170.0f, 44.0f}, 22.0f);
    test.anchor = Anchor::TopLeft;
    test.pivot = {0.0f, 0.0f};
    // Placed after the mark: 28 offset + 84 width + 12 gap = 124.
    test.offset = {124.0f, 28.0f};
    m_badge = &test;

    auto& ring = child<eng::ui::Sprite>(s, card, "Countdown");
    ring.anchor = Anchor::TopRight;
    ring.pivot = {1.0f, 0.0f};
    ring.offset = {-28.0f, 28.0f};
    ring.size = {88.0f, 88.0f};
    // Half of the 88-unit side, which turns the square into a disc.
    ring.cornerRadius = 44.0f;
    ring.color = kNavy;
    m_ring = &ring;
    m_countdown = &fillLabel(s, ring.gameObject(), "Seconds", 46.0f, kWhite);

    m_title = &child<eng::ui::Label>(s, card, "Title");
    m_title->anchor = Anchor::Top;
    m_title->pivot = {0.5f, 0.0f};
    m_title->offset = {0.0f, 120.0f};
    m_title->size = {620.0f, 72.0f};
    m_title->fontSize = 60.0f;
    m_title->color = kNavy;

    m_text = &child<eng::ui::Label>(s, card, "Text");
    m_text->anchor = Anchor::Top;
    m_text->pivot = {0.5f, 0.0f};
    m_text->offset = {0.0f, 200.0f};
    m_text->size = {640.0f, 84.0f};
    m_text->fontSize = 30.0f;
    m_text->wrap = true;
    m_text->color = kBodyText;

    // Shares the area of the bottom buttons, so syncOverlay() hides it once Close is allowed.
    m_hint = &child<eng::ui::Label>(s, card, "Hint");
    m_hint->anchor = Anchor::Bottom;
    m_hint->pivot = {0.5f, 1.0f};
    m_hint->offset = {0.0f, -70.0f};
    m_hint->size = {640.0f, 40.0f};
    m_hint->fontSize = 26.0f;
    m_hint->color = kHintText;
    m_hint->setKey("ad_reward_hint");

    m_progress = &child<eng::ui::ProgressBar>(s, card, "Progress");
    m_progress->anchor = Anchor::Bottom;
    m_progress->pivot = {0.5f, 1.0f};
    m_progress->offset = {0.0f, -18.0f};
    m_progress->size = {700.0f, 10.0f};
    m_progress->cornerRadius = 5.0f;
    m_progress->backgroundColor = {0.86f, 0.86f, 0.88f, 1.0f};
    m_progress->foregroundColor = kAccent;

    m_skip = &roundButton(s, card, "Skip", "skip", kSkip);
    m_skip->mainControl = true; // keys land on whichever of the two is allowed
    m_skip->onClick.add([this] {
        if (eng::Engine* e = engine(); e && e->ads().pressSkip())
            sync();
    });
    // Occupies the same place as Skip; the service's two flags decide which one is shown.
    m_close = &roundButton(s, card, "Close", "close", kClose);
    m_close->mainControl = true;
    m_close->onClick.add([this] {
        if (eng::Engine* e = engine(); e && e->ads().pressClose())
            sync();
    });
}

void AdOverlayView::InputHook::onInput(eng::Engine& engine) {
    if (view)
        view->handleBack(engine);
}

void AdOverlayView::handleBack(eng::Engine& engine) {
    eng::Input& input = engine.input();
    if (engine.ads().overlay().visible) {
        // A tap on the advert is not a jump: nothing pressed over it goes on to the game this frame.
        input.takeButtonDown(eng::Button::Fire1);
        if (input.getButtonDown(eng::Button::Back)) {
            // The service hears of Back first, then the press is taken whatever the service made
            // of it, so the game does not also act on it.
            engine.ads().pressBack();
            input.takeButtonDown(eng::Button::Back);
            sync(); // gone before the UI gets this frame's pointers
        }
    }
}

void AdOverlayView::onLateUpdate() {
    sync();
}

// Both checks cover the two calls below, which use the engine and the widgets without testing them
// again.
void AdOverlayView::sync() {
    eng::Engine* e = engine();
    if (!e || !m_root)
        return;
    syncOverlay(e->ads().overlay());
    syncBanner(e->ads().banner());
}

// Compares against the source string, since the label itself may hold a translation. `shown` must
// belong to this one label, or a change would be missed. Empty text skips the table lookup and
// clears the label.
void AdOverlayView::showText(eng::ui::Label& label, std::string& shown, const std::string& text) {
    if (shown == text)
        return;
    shown = text;
    eng::Engine* e = engine();
    if (e && !text.empty() && e->localisation().has(text))
        label.setKey(text);
    else
        label.setText(text);
}

void AdOverlayView::syncOverlay(const eng::AdOverlay& overlay) {
    show(m_panel, overlay.visible);
    // The labels and their remembered values stay as they are while hidden, so they still agree
    // when the next advert opens.
    if (!overlay.visible)
        return;
    showText(*m_title, m_shownTitle, overlay.advert.title);
    showText(*m_text, m_shownText, overlay.advert.text);
    show(m_badge, overlay.testMode);
    show(m_hint, overlay.kind == eng::AdKind::Rewarded && !overlay.closeAllowed);

    // Whole seconds, rounded up: "5" the moment it opens, "1" in its last second.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0, overlay.secondsLeft)));
    // With 4.2 s left the ring shows 5, with 0.3 s it shows 1, and at zero or below it disappears.
    show(m_ring, seconds > 0);
    // The remembered value starts at -1, which the clamped count cannot equal, so the first pass
    // writes the digits.
    if (seconds != m_shownSeconds) {
        m_shownSeconds = seconds;
        // The longest int, with its sign, takes 11 characters. to_chars adds no terminator, so the
        // length comes from the returned end pointer.
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, seconds).ptr;
        m_countdown->setText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    // The bar fills as time runs out: 0 with the full time left, 0.5 at half, 1 when none remains.
    const double elapsed = eng::AdService::kAdvertSeconds - overlay.secondsLeft;
    m_progress->setValue(static_cast<float>(elapsed / eng::AdService::kAdvertSeconds));

    show(m_skip, overlay.skipAllowed);
    show(m_close, overlay.closeAllowed);
}

void AdOverlayView::syncBanner(const eng::AdBanner& banner) {
    show(m_banner, banner.visible);
    if (!banner.visible)
        return;
    showText(*m_bannerText, m_shownBanner, banner.advert.title);
    // The service places the strip in window pixels; the widget is in the root's virtual units.
    const glm::vec2 screen = engine()->ui().screenSize();
    // Window pixels per virtual unit. The lower bound keeps the divisions below from dividing by
    // zero.
    const float k = std::max(m_root->scaleFor(screen), 1e-6f);
    const eng::ScreenRect r =
        eng::bannerRect(banner.position, static_cast<int>(screen.x), static_cast<int>(screen.y));
    // At a scale of 2, a strip 600 pixels wide at x = 300 becomes 300 units wide at 150. The
    // banner's top-left anchor and zero pivot let the position serve directly as the offset.
    // Recomputed on each pass, it follows a resized window.
    m_banner->offset = glm::vec2(static_cast<float>(r.x), static_cast<float>(r.y)) / k;
    m_banner->size = glm::vec2(static_cast<float>(r.width), static_cast<float>(r.height)) / k;
}

} // namespace game
