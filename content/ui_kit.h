// The few widgets every screen of the game is made of (panels, sprites, cards, labels, buttons, stat
// tiles), each built from a definition whose defaults are the common case. A field with no default
// must be given: the build refuses a definition that leaves it out.
#pragma once

#include "core/palette.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"

#include <string_view>

namespace content::kit {

using eng::ui::Color;

// The menu's toggle effect, heard on every button of the screens.
inline constexpr const char* kMenuClick = "SOUND_MENU_TOGLE";

template <typename T> T& add(eng::GameObject& parent, const char* name) {
    return parent.scene().createObject(name, &parent.transform()).addComponent<T>();
}

// Covers the whole of its parent, whatever the window's shape.
void fillParent(eng::ui::Widget& w);

// A tween that scripts restart; it does not play on its own.
template <typename Tween> Tween& quietTween(eng::GameObject& object) {
    auto& t = object.addComponent<Tween>();
    t.setEnabled(false);
    return t;
}

// A layer that covers its parent and groups what is drawn on it.
struct PanelDef {
    const char* name;
    int depth = 0;
};
eng::ui::Widget& panel(eng::GameObject& parent, const PanelDef& def);

struct SpriteDef {
    const char* name;
    glm::vec2 at{0.0f};
    glm::vec2 size;
    eng::ui::Anchor anchor = eng::ui::Anchor::Center;
    glm::vec2 pivot{0.5f, 0.5f};
    Color color = game::palette::kTile;
    float radius = 0.0f;
};
eng::ui::Sprite& sprite(eng::GameObject& parent, const SpriteDef& def);

// Dims what is behind a modal panel and takes its pointers.
void backdrop(eng::GameObject& parent);

// The light card a panel's content sits on, behind its siblings, taking the pointers that miss them.
struct CardDef {
    glm::vec2 at{0.0f};
    glm::vec2 size;
};
eng::ui::Sprite& card(eng::GameObject& parent, const CardDef& def);

// A panel over the screen that covers what lies beneath: a layer, its backdrop and its card.
struct ModalDef {
    const char* name;
    int depth = 0;
    glm::vec2 cardAt{0.0f};
    glm::vec2 cardSize;
};
eng::GameObject& modalPanel(eng::GameObject& parent, const ModalDef& def);

// A label shows the current language's text for `key`, or `text` as it is, or nothing until a
// script sets it.
struct LabelDef {
    const char* name;
    const char* key = nullptr;
    std::string_view text{};
    glm::vec2 at{0.0f};
    glm::vec2 size;
    eng::ui::Anchor anchor = eng::ui::Anchor::Center;
    float fontSize = 28.0f;
    Color color = game::palette::kNavy;
    eng::ui::TextAlign align = eng::ui::TextAlign::Center;
    bool wrap = false;
    bool shrinkToFit = true; // see eng::ui::Label
    eng::ui::TextEffect effect = eng::ui::TextEffect::None;
    Color effectColor{0.0f, 0.0f, 0.0f, 0.6f};
};
eng::ui::Label& label(eng::GameObject& parent, const LabelDef& def);

// White text that fills its button (or badge), shrunk so a long word of another language stays
// inside.
struct CaptionDef {
    const char* key = nullptr;
    std::string_view text{};
    float fontSize = 38.0f;
    // Kept free at the left and right ends: a pill's round ends would cut letters that reach them.
    float inset = 0.0f;
};
eng::ui::Label& caption(eng::GameObject& parent, const CaptionDef& def);

// A pill with its caption. Every button is at least 72 units high: a comfortable finger target at
// phone sizes.
struct ButtonDef {
    const char* name;
    const char* key = nullptr;
    std::string_view text{};
    glm::vec2 at{0.0f};
    glm::vec2 size;
    eng::ui::Anchor anchor = eng::ui::Anchor::Center;
    glm::vec2 pivot{0.5f, 0.5f};
    Color color = game::palette::kSide;
    float fontSize = 38.0f;
    int depth = 0;
    bool mainControl = false;
    const char* clickSound = kMenuClick;
};
eng::ui::Button& button(eng::GameObject& parent, const ButtonDef& def);

// A number under its caption on a light tile; returns the number's label.
struct StatTileDef {
    const char* name;
    const char* key;
    glm::vec2 at{0.0f};
    glm::vec2 size;
};
eng::ui::Label& statTile(eng::GameObject& parent, const StatTileDef& def);

} // namespace content::kit
