/*
 * Turns small definition structs into live widgets, each on a new child object of the given
 * parent. Larger pieces are made from smaller ones: a modal panel is a panel with a backdrop and a
 * card inside, and a button carries a caption. Nothing is kept between calls; callers get a
 * reference to go on configuring or to link from scripts.
 */
#include "content/ui_kit.h"

namespace content::kit {

using namespace game::palette;

// Under stretch the size is added to the parent's, so zero means an exact fit. It overwrites any
// size set earlier, so callers adjust the size afterwards, as caption does.
void fillParent(eng::ui::Widget& w) {
    w.stretch = eng::ui::Stretch::Both;
    w.size = {0.0f, 0.0f};
}

eng::ui::Widget& panel(eng::GameObject& parent, const PanelDef& def) {
    auto& w = add<eng::ui::Widget>(parent, def.name);
    fillParent(w);
    w.depth = def.depth;
    return w;
}

eng::ui::Sprite& sprite(eng::GameObject& parent, const SpriteDef& def) {
    auto& s = add<eng::ui::Sprite>(parent, def.name);
    s.offset = def.at;
    s.size = def.size;
    s.anchor = def.anchor;
    s.pivot = def.pivot;
    s.color = def.color;
    s.cornerRadius = def.radius;
    return s;
}

void backdrop(eng::GameObject& parent) {
    auto& s = add<eng::ui::Sprite>(parent, "Backdrop");
    fillParent(s);
    s.color = kDim;
    s.blocksPointer = true;
    // Below the card's -1, which in turn lies below content left at the default depth of 0.
    s.depth = -2;
}

eng::ui::Sprite& card(eng::GameObject& parent, const CardDef& def) {
    auto& s =
        sprite(parent, {.name = "Card", .at = def.at, .size = def.size, .color = kCard, .radius = 36.0f});
    s.blocksPointer = true;
    s.depth = -1;
    return s;
}

// Returns the layer, not the card, so content added to it becomes a sibling of both and is placed
// from the layer, not from cardAt.
eng::GameObject& modalPanel(eng::GameObject& parent, const ModalDef& def) {
    eng::GameObject& p = panel(parent, {.name = def.name, .depth = def.depth}).gameObject();
    backdrop(p);
    card(p, {.at = def.cardAt, .size = def.cardSize});
    return p;
}

eng::ui::Label& label(eng::GameObject& parent, const LabelDef& def) {
    auto& l = add<eng::ui::Label>(parent, def.name);
    l.offset = def.at;
    l.size = def.size;
    l.anchor = def.anchor;
    l.fontSize = def.fontSize;
    l.color = def.color;
    l.align = def.align;
    l.wrap = def.wrap;
    l.shrinkToFit = def.shrinkToFit;
    l.effect = def.effect;
    l.effectColor = def.effectColor;
    // A key wins when both are given.
    if (def.key)
        l.setKey(def.key);
    else if (!def.text.empty())
        l.setText(def.text);
    return l;
}

eng::ui::Label& caption(eng::GameObject& parent, const CaptionDef& def) {
    auto& l = add<eng::ui::Label>(parent, "Label");
    fillParent(l);
    l.offset.x = def.inset;
    // Twice the inset, once for each end: a button 72 high passes 18, so its caption is 36
    // narrower than the pill.
    l.size.x = -2.0f * def.inset;
    l.fontSize = def.fontSize;
    l.color = kWhite;
    l.shrinkToFit = true;
    if (def.key)
        l.setKey(def.key);
    else if (!def.text.empty())
        l.setText(def.text);
    return l;
}

eng::ui::Button& button(eng::GameObject& parent, const ButtonDef& def) {
    auto& b = add<eng::ui::Button>(parent, def.name);
    b.offset = def.at;
    b.size = def.size;
    b.anchor = def.anchor;
    b.pivot = def.pivot;
    b.color = def.color;
    // Half the height makes the ends full semicircles.
    b.cornerRadius = def.size.y * 0.5f;
    b.depth = def.depth;
    b.mainControl = def.mainControl;
    b.clickSound = def.clickSound;
    caption(b.gameObject(),
            {.key = def.key, .text = def.text, .fontSize = def.fontSize, .inset = def.size.y * 0.25f});
    return b;
}

// Both labels are children of the tile and move with it. Their offsets scale with its height, but
// their boxes and fonts do not: a tile 100 high puts the caption at -22 and the value at 16.
eng::ui::Label& statTile(eng::GameObject& parent, const StatTileDef& def) {
    auto& tile =
        sprite(parent, {.name = def.name, .at = def.at, .size = def.size, .color = kTile, .radius = 20.0f});
    label(tile.gameObject(), {.name = "Caption",
                              .key = def.key,
                              .at = {0.0f, -def.size.y * 0.22f},
                              .size = {def.size.x, 30.0f},
                              .fontSize = 22.0f,
                              .color = kHintText});
    return label(tile.gameObject(), {.name = "Value",
                                     .at = {0.0f, def.size.y * 0.16f},
                                     .size = {def.size.x, 46.0f},
                                     .fontSize = 40.0f,
                                     .color = kNavy});
}

} // namespace content::kit
