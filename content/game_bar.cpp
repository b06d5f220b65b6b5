/*
 * Builds the game's whole on-screen interface as one tree of objects under a "GameBar" root: the
 * HUD, main menu, side panels, pause, results, tips and fader. buildGameBar passes one Screen
 * context through the builder functions; each creates its objects, links their components by
 * pointer and hands what other code must reach to the GameBarManager or, as panel and button
 * pairs, to Menu_BackKey. Apart from the pop-up, tip and fader layers, top-level panels are built
 * hidden and are shown later by the components wired here. The build order matters: the press area
 * comes before the Play buttons that open it, the help pages before the options, the HUD's menu
 * button before the pause, and the tips after the panels that trigger them. The list of layers
 * belonging to a level visit is gathered last, from whatever the root then holds.
 */
#include "content/game_bar.h"

#include "core/game_parameter.h"
#include "core/palette.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/activation.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/popup_list.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/toggle.h"
#include "platform/ui/tween.h"
#include "platform/ui/widget.h"
#include "run/level_handler.h"
#include "run/menu_navigation.h"
#include "run/menu_results_buttons.h"
#include "ui/game_bar_manager.h"
#include "ui/menu_back_key.h"
#include "ui/menu_gauges.h"
#include "ui/menu_help.h"
#include "ui/menu_market.h"
#include "ui/menu_numbers.h"
#include "ui/menu_options.h"
#include "ui/menu_results_panel.h"
#include "ui/menu_reward_card.h"

#include <functional>
#include <string>

namespace content {

namespace {

using eng::GameObject;
using eng::Scene;
using eng::ui::Anchor;
using eng::ui::Color;
using eng::ui::Stretch;

using namespace game::palette;

// Drawing order of the top-level panels, back to front.
enum Depth : int {
    // The full-screen press area has the lowest depth, so the HUD button and the panels above it
    // get their presses first.
    kAccelerationDepth = 0,
    kHudDepth = 1,
    kGaugeDepth = 2,
    kPopupDepth = 3,
    kRecordDepth = 4, // under every panel: a pause or the results cover a pop-up still fading
    kHudButtonDepth = 5,
    kTapDepth = 6,
    kMenuDepth = 7,
    kSubPanelDepth = 8,
    // Pause and results lie above the side panels. The options opened from the pause would
    // therefore be covered by it, which is why that opener also names the pause as the panel to
    // close.
    kModalDepth = 9,
    kTipDepth = 10, // over the panels a tip talks about, never taking their pointers
    // The gap up to 20 leaves room for further layers. The fader has to keep the highest value,
    // since it must cover the whole interface and hold back presses while the screen goes dark.
    kFaderDepth = 20,
};

// Creates a named child object under the parent and returns its new component, not the object;
// callers reach the object through gameObject(). The object belongs to the scene, so the returned
// reference can be kept in other components as a pointer.
template <typename T> T& add(Scene& scene, GameObject& parent, const char* name) {
    return scene.createObject(name, &parent.transform()).addComponent<T>();
}

// Covers the whole of its parent, whatever the window's shape.
void fillParent(eng::ui::Widget& w) {
    w.stretch = Stretch::Both;
    w.size = {0.0f, 0.0f};
}

// A bare widget without a picture of its own, spanning its parent. Its depth orders it among its
// siblings, and showing or hiding its object shows or hides everything built under it.
eng::ui::Widget& panel(Scene& scene, GameObject& parent, const char* name, int depth) {
    auto& w = add<eng::ui::Widget>(scene, parent, name);
    fillParent(w);
    w.depth = depth;
    return w;
}

// The offset is measured from the parent's centre unless the caller sets an anchor afterwards, and
// y grows downwards: titles have negative offsets, Back buttons positive ones. A radius of half
// the side turns a square into a disc, as with the 28 by 28 wheels of radius 14.
eng::ui::Sprite& sprite(Scene& scene, GameObject& parent, const char* name, glm::vec2 offset, glm::vec2 size,
                        Color color, float radius) {
    auto& s = add<eng::ui::Sprite>(scene, parent, name);
    s.offset = offset;
    s.size = size;
    s.color = color;
    s.cornerRadius = radius;
    return s;
}

// Dims what is behind a modal panel and takes its pointers.
void backdrop(Scene& scene, GameObject& parent) {
    // At depth -2 it lies behind the card at -1, so the card is not dimmed along with what is
    // behind the panel.
    auto& s = add<eng::ui::Sprite>(scene, parent, "Backdrop");
    fillParent(s);
    s.color = kDim;
    s.blocksPointer = true;
    s.depth = -2;
}

// The card takes pointers itself instead of relying on a backdrop. The main menu has a card and no
// backdrop, and a press between its buttons must still not reach what lies under the card.
eng::ui::Sprite& card(Scene& scene, GameObject& parent, glm::vec2 offset, glm::vec2 size) {
    auto& s = sprite(scene, parent, "Card", offset, size, kCard, 36.0f);
    s.blocksPointer = true;
    s.depth = -1;
    return s;
}

// The text starts empty. Callers either give it a key or a fixed text, or pass the label to a
// component that writes a changing value into it.
eng::ui::Label& label(Scene& scene, GameObject& parent, const char* name, glm::vec2 offset, glm::vec2 size,
                      float fontSize, Color color) {
    auto& l = add<eng::ui::Label>(scene, parent, name);
    l.offset = offset;
    l.size = size;
    l.fontSize = fontSize;
    l.color = color;
    return l;
}

// The key names an entry of the translated texts, so the label follows the current language; fixed
// signs such as "II" go through setText instead.
eng::ui::Label& keyLabel(Scene& scene, GameObject& parent, const char* name, const char* key,
                         glm::vec2 offset, glm::vec2 size, float fontSize, Color color) {
    auto& l = label(scene, parent, name, offset, size, fontSize, color);
    l.setKey(key);
    return l;
}

// A caption that fills its button.
eng::ui::Label& caption(Scene& scene, GameObject& button, const char* key, float fontSize) {
    auto& l = add<eng::ui::Label>(scene, button, "Label");
    fillParent(l);
    l.fontSize = fontSize;
    l.color = kWhite;
    l.shrinkToFit = true; // a long word of another language stays inside its button
    // Null is allowed and leaves the caption empty, for buttons whose text is a sign or a number.
    // Those callers set it afterwards with setText.
    if (key)
        l.setKey(key);
    return l;
}

// Every button is at least 72 units high: a comfortable finger target at phone sizes.
eng::ui::Button& button(Scene& scene, GameObject& parent, const char* name, const char* key, glm::vec2 offset,
                        glm::vec2 size, Color color, float fontSize = 38.0f) {
    // The radius of half the height gives round ends at any size: a 96 high button gets 48. The
    // caption is the only label created under the button here, so callers find it with
    // getComponentInChildren before they add labels of their own.
    auto& b = add<eng::ui::Button>(scene, parent, name);
    b.offset = offset;
    b.size = size;
    b.color = color;
    b.cornerRadius = size.y * 0.5f;
    b.clickSound = "SOUND_MENU_TOGLE"; // the menu toggle effect
    caption(scene, b.gameObject(), key, fontSize);
    return b;
}

// Used for effects that another component starts at a chosen moment. Tweens that should run on
// their own, such as the turning market car, the pulsing tap text and the fading tip, are added
// directly and stay enabled.
template <typename Tween> Tween& quietTween(GameObject& object) {
    auto& t = object.addComponent<Tween>();
    t.setEnabled(false); // scripts restart it; it does not play on its own
    return t;
}

// A number under its caption on a light tile.
eng::ui::Label& statTile(Scene& scene, GameObject& parent, const char* name, const char* key,
                         glm::vec2 offset, glm::vec2 size) {
    // Caption and value positions follow the tile's height: at 100 units the caption sits 22 above
    // the centre and the value 16 below it.
    auto& tile = sprite(scene, parent, name, offset, size, kTile, 20.0f);
    keyLabel(scene, tile.gameObject(), "Caption", key, {0.0f, -size.y * 0.22f}, {size.x, 30.0f}, 22.0f,
             kHintText);
    // Returns the value label, not the tile, because the number is what the menu and results
    // components need to update.
    return label(scene, tile.gameObject(), "Value", {0.0f, size.y * 0.16f}, {size.x, 46.0f}, 40.0f, kNavy);
}

// Runs its action each time its object comes on screen: the binding of a UI event of the scene.
class OnShown : public eng::Component {
public:
    // Both functions are assigned after the component has been added, so an enable or disable in
    // between finds them empty. The checks below matter because calling an empty std::function
    // throws.
    std::function<void()> action;
    std::function<void()> hidden; // when the object goes off screen again
    void onEnable() override {
        if (action)
            action();
    }
    // This can also run while objects are being taken down, so whatever the function captures may
    // already be gone. The tip code captures a handle and tests it for that reason.
    void onDisable() override {
        if (hidden)
            hidden();
    }
};

// The kick rating as a ribbon over the win card: one text per rating, popping in when the panel
// shows.
void kickBanner(Scene& scene, GameObject& panelObject) {
    GameObject& root = scene.createObject("KickBanner", &panelObject.transform());
    auto& kick = root.addComponent<game::Menu_KickPower>();
    // At y -300 and 64 high the ribbon spans -332 to -268, so it straddles the upper edge of the
    // win card, which lies at -280.
    auto& ribbon = sprite(scene, root, "Ribbon", {0.0f, -300.0f}, {420.0f, 64.0f}, kAccent, 32.0f);
    auto& banner = label(scene, ribbon.gameObject(), "Banner", {0.0f, 0.0f}, {420.0f, 64.0f}, 40.0f, kWhite);
    // Both tweens sit on the banner object, the parent of the rating texts, so the scaling carries
    // whichever text is shown. They are quiet because the rating effect is started by
    // Menu_KickPower and not by the build.
    auto& fade = quietTween<eng::ui::TweenColor>(banner.gameObject());
    fade.from = {1.0f, 1.0f, 1.0f, 0.0f};
    fade.to = kWhite;
    fade.duration = 0.3f;
    auto& pop = quietTween<eng::ui::TweenScale>(banner.gameObject());
    pop.from = glm::vec3(1.6f);
    pop.to = glm::vec3(1.0f);
    pop.duration = 0.35f;
    pop.curve = eng::ui::Curve::EaseOut;
    kick.m_Results = &banner.gameObject();
    // Each key serves as object name and as text. The objects enter m_KickResult in the order
    // written here, from good to best, and lie on the same spot, so one of them should be visible
    // at a time.
    for (const char* key : {"kick_good", "kick_excellent", "kick_the_best"})
        kick.m_KickResult.push_back(
            &keyLabel(scene, banner.gameObject(), key, key, {0.0f, 0.0f}, {420.0f, 64.0f}, 40.0f, kWhite)
                 .gameObject());
    // The closure outlives this function, so it holds a handle that yields null once the component
    // is destroyed, not a raw pointer. The reset runs again on each showing of the panel, so a
    // rating from the previous run does not linger.
    eng::Handle<game::Menu_KickPower> handle(&kick);
    root.addComponent<OnShown>().action = [handle] {
        if (game::Menu_KickPower* k = handle.get())
            k->ResetKickPower();
    };
}

// The context the builders share. It lives on the stack of buildGameBar, so no callback may
// capture it; callbacks take handles or the scene itself. The `upgrades` pointer stays null until
// buildMainMenu fills it, and buildTips reads it afterwards.
struct Screen {
    Scene& scene;
    GameObject& root;
    game::GameBarManager& bar;
    game::Menu_BackKey& back;
    GameObject* upgrades = nullptr;
    const std::vector<content::VehicleEntry>& vehicles;
};

// The offset set here is a placeholder that the callers replace to suit the height of their card,
// for instance 255 on the upgrades and 225 on the help pages. Callers must also add the button to
// the Menu_BackKey entries themselves; this function does not.
eng::ui::Button& closeButton(Screen& s, GameObject& panelObject) {
    auto& b = button(s.scene, panelObject, "Back", "back", {0.0f, 120.0f}, {300.0f, 90.0f}, kSide);
    b.mainControl = true; // keys open a side panel on its way back: Enter twice goes there and back
    b.gameObject().addComponent<game::Menu_ClosePanel>().ClosePanel = &panelObject;
    return b;
}

// The picture on an upgrade card, drawn from plain shapes: a booster with its flame, speed lines
// behind a car, a ramp with the arc of a jump.
void cardPicture(Scene& scene, GameObject& parent, game::Menu_RewardCard::enum_CardType type) {
    using Type = game::Menu_RewardCard::enum_CardType;
    // The shapes are children of the picture tile and are placed from its centre, so the whole
    // drawing moves with the tile. A type without a case below gets an empty tile.
    GameObject& pic =
        sprite(scene, parent, "Picture", {0.0f, -50.0f}, {150.0f, 110.0f}, kTile, 20.0f).gameObject();
    switch (type) {
    case Type::CARD_BOOST:
        sprite(scene, pic, "Flame", {0.0f, 30.0f}, {34.0f, 40.0f}, kAccent, 17.0f);
        sprite(scene, pic, "Core", {0.0f, 26.0f}, {16.0f, 22.0f}, kGold, 8.0f);
        sprite(scene, pic, "Tube", {0.0f, -12.0f}, {44.0f, 62.0f}, kMuted, 12.0f);
        sprite(scene, pic, "Nose", {0.0f, -42.0f}, {30.0f, 18.0f}, kAccent, 9.0f);
        break;
    case Type::CARD_START_SPEED:
        for (int i = 0; i < 3; ++i) {
            // Three lines at y -22, 0 and 22. The middle one is 46 long and the outer two 36,
            // which makes a blunt arrow shape behind the car.
            const float y = -22.0f + 22.0f * static_cast<float>(i);
            const float w = 46.0f - 10.0f * static_cast<float>(i == 1 ? 0 : 1);
            sprite(scene, pic, ("Line" + std::to_string(i)).c_str(), {-38.0f, y}, {w, 8.0f}, kSide, 4.0f);
        }
        sprite(scene, pic, "Body", {24.0f, -4.0f}, {64.0f, 30.0f}, kAccent, 10.0f);
        sprite(scene, pic, "Wheel0", {6.0f, 16.0f}, {18.0f, 18.0f}, kNavy, 9.0f);
        sprite(scene, pic, "Wheel1", {42.0f, 16.0f}, {18.0f, 18.0f}, kNavy, 9.0f);
        break;
    case Type::CARD_START_JUMP:
        for (int i = 0; i < 4; ++i) {
            // Four columns of rising height, 10, 22, 34 and 46, whose feet all stand at y 44
            // because the centre is lifted by half the height: the last has its centre at 21 and
            // its top at -2. Columns are 22 wide in steps of 24, leaving a gap of 2.
            const float x = -48.0f + 24.0f * static_cast<float>(i);
            const float h = 10.0f + 12.0f * static_cast<float>(i);
            sprite(scene, pic, ("Ramp" + std::to_string(i)).c_str(), {x, 44.0f - h * 0.5f}, {22.0f, h},
                   kMuted, 3.0f);
        }
        // The arc of the jump off the top of the ramp.
        for (const glm::vec2 at :
             {glm::vec2{6.0f, -8.0f}, glm::vec2{22.0f, -24.0f}, glm::vec2{38.0f, -32.0f}}) {
            // The x position makes the names distinct: Arc6, Arc22 and Arc38. The string is held
            // in a variable so that its characters stay valid during the call.
            const std::string dot = "Arc" + std::to_string(static_cast<int>(at.x));
            sprite(scene, pic, dot.c_str(), at, {10.0f, 10.0f}, kSide, 5.0f);
        }
        sprite(scene, pic, "Car", {58.0f, -34.0f}, {26.0f, 16.0f}, kAccent, 6.0f);
        break;
    }
}

// A pill at the foot of a card: the price tag, the video badge or the cap.
eng::ui::Sprite& cardPill(Scene& scene, GameObject& parent, const char* name, Color color) {
    // Price, video badge and cap share this one position and size, so a card should have just one
    // of them active; Menu_RewardCard receives all three objects to switch between.
    return sprite(scene, parent, name, {0.0f, 140.0f}, {230.0f, 64.0f}, color, 32.0f);
}

game::Menu_RewardCard& rewardCard(Scene& scene, GameObject& parent, const char* name,
                                  game::Menu_RewardCard::enum_CardType type, const char* titleKey, float x) {
    // The card itself is the button, so a press anywhere on it counts. It is built without the
    // button helper because it needs a title, a picture and pills instead of one centred caption.
    auto& b = add<eng::ui::Button>(scene, parent, name);
    b.offset = {x, 10.0f};
    b.size = {270.0f, 380.0f};
    b.color = kTile;
    b.cornerRadius = 28.0f;
    b.clickSound = "SOUND_MENU_TOGLE";
    GameObject& o = b.gameObject();
    keyLabel(scene, o, "Title", titleKey, {0.0f, -145.0f}, {250.0f, 64.0f}, 28.0f, kNavy).shrinkToFit = true;
    cardPicture(scene, o, type);
    keyLabel(scene, o, "LevelCaption", "level", {0.0f, 30.0f}, {250.0f, 30.0f}, 22.0f, kHintText);
    auto& levelText = label(scene, o, "Level", {0.0f, 68.0f}, {250.0f, 50.0f}, 46.0f, kNavy);

    auto& tag = cardPill(scene, o, "Price", kGo);
    sprite(scene, tag.gameObject(), "Coin", {-70.0f, 0.0f}, {40.0f, 40.0f}, kGold, 20.0f);
    // The cost is moved right of the centre to leave space for the coin at the left end of the
    // pill.
    auto& cost = label(scene, tag.gameObject(), "Cost", {20.0f, 0.0f}, {150.0f, 56.0f}, 34.0f, kWhite);
    auto& badge = cardPill(scene, o, "Video", kAccent);
    caption(scene, badge.gameObject(), "watch_video", 26.0f);
    auto& max = cardPill(scene, o, "Max", kMuted);
    caption(scene, max.gameObject(), "max", 32.0f);

    // Restarted by script when the card should react, so opening the panel does not play it by
    // itself.
    auto& pop = quietTween<eng::ui::TweenScale>(o);
    pop.from = glm::vec2(0.85f);
    pop.to = glm::vec2(1.0f);
    pop.duration = 0.25f;
    pop.curve = eng::ui::Curve::Custom;
    // Points of the curve as a share of the way from `from` to `to`. The peak of 1.08 gives a
    // scale of 0.85 + 0.15 * 1.08 = 1.012, a slight overshoot before the card settles at 1.
    pop.customCurve = {0.0f, 0.8f, 1.08f, 1.02f, 1.0f};
    pop.ignoreTimeScale = true; // the options and cards also open from the pause

    // Links the component to the parts built above. The link to the panel is still open on return;
    // upgradesPanel sets m_CardsPanel.
    auto& card = o.addComponent<game::Menu_RewardCard>();
    card.en_CardType = type;
    card.l_Level = &levelText;
    card.l_CoinsCost = &cost;
    card.m_CoinsCost = &tag.gameObject();
    card.m_Reward = &badge.gameObject();
    card.m_MaxLevel = &max.gameObject();
    return card;
}

// The three upgrade cards: boost time, start speed and jump force, each for saved coins or a video.
GameObject& upgradesPanel(Screen& s) {
    using Type = game::Menu_RewardCard::enum_CardType;
    Scene& scene = s.scene;
    GameObject& p = panel(scene, s.root, "Upgrades", kSubPanelDepth).gameObject();
    backdrop(scene, p);
    card(scene, p, {0.0f, -5.0f}, {920.0f, 610.0f});
    keyLabel(scene, p, "Title", "upgrades", {0.0f, -255.0f}, {800.0f, 70.0f}, 56.0f, kNavy);
    auto& cards = p.addComponent<game::Menu_CardsPanel>();
    // The cards are 270 wide and 295 apart, which leaves 25 between them. The outer edges reach
    // 430 from the centre, inside the 460 of the 920 wide card.
    const struct {
        const char* name;
        Type type;
        const char* key;
        float x;
    } kinds[] = {
        {"Boost", Type::CARD_BOOST, "boost_time", -295.0f},
        {"Speed", Type::CARD_START_SPEED, "start_speed", 0.0f},
        {"Jump", Type::CARD_START_JUMP, "jump_force", 295.0f},
    };
    // The links go both ways: a card knows its panel and the panel lists its cards, so an action
    // on one card can lead to a refresh of the others.
    for (const auto& kind : kinds) {
        game::Menu_RewardCard& c = rewardCard(scene, p, kind.name, kind.type, kind.key, kind.x);
        c.m_CardsPanel = &cards;
        cards.m_RewardCards.emplace_back(&c);
    }
    auto& back = closeButton(s, p);
    back.offset = {0.0f, 255.0f};
    // Pairs the panel with the button that the Back key stands for while the panel is open.
    // Entries keep the order in which the panels are built, and the side panels come first.
    s.back.m_Entries.push_back({&p, &back});
    // Hidden last, after the content and links are complete. The button that opens the panel keeps
    // a pointer to it.
    p.setActive(false);
    return p;
}

// --- The car market: one tile per vehicle, its picture turning on a stand. ---------------------

Color paintColour(const glm::vec3& c) {
    // Vehicle colours carry no alpha, so full opacity is added.
    return {c.r, c.g, c.b, 1.0f};
}

// The vehicle from the side, in its own colours and shape, turning as on a show stand.
GameObject& marketCar(Scene& scene, GameObject& parent, const content::VehicleEntry& v) {
    // Draws the vehicle from its catalogue values. The parts above the body subtract its height
    // from their own position, so they ride up on a taller chassis, while the wheels stay where
    // they are.
    GameObject& car = add<eng::ui::Widget>(scene, parent, "CarUnit").gameObject();
    car.getComponent<eng::ui::Widget>()->offset = {0.0f, -40.0f};
    car.getComponent<eng::ui::Widget>()->size = {150.0f, 90.0f};
    const float body = 60.0f * v.chassisHeight; // 27 px at the usual 0.45 m
    // The centre moves up by half the height so that the underside stays at y 10. At a body height
    // of 27 the centre is -3.5 and the top -17; a taller body grows upwards only.
    sprite(scene, car, "Body", {0.0f, 10.0f - 0.5f * body}, {120.0f, body}, paintColour(v.paint), 10.0f);
    sprite(scene, car, "Hood", {28.0f, 6.0f - body}, {52.0f, 10.0f}, paintColour(v.trim), 5.0f);
    sprite(scene, car, "Cabin", {-12.0f, -4.0f - body}, {40.0f, 24.0f}, {0.55f, 0.75f, 0.92f, 1.0f}, 8.0f);
    // Post and wing exist only for vehicles that have a spoiler, and they follow the body height
    // like the hood.
    if (v.spoiler) {
        sprite(scene, car, "SpoilerPost", {-52.0f, -2.0f - body}, {6.0f, 16.0f}, kMuted, 2.0f);
        sprite(scene, car, "Spoiler", {-52.0f, -12.0f - body}, {30.0f, 7.0f}, paintColour(v.trim), 3.0f);
    }
    sprite(scene, car, "WheelBack", {-34.0f, 14.0f}, {28.0f, 28.0f}, kNavy, 14.0f);
    sprite(scene, car, "WheelFront", {34.0f, 14.0f}, {28.0f, 28.0f}, kNavy, 14.0f);
    // Added directly, so it starts on its own and never ends. Squeezing the width alone makes the
    // flat drawing seem to turn.
    auto& turn = car.addComponent<eng::ui::TweenScale>();
    turn.from = glm::vec2(1.0f);
    // Stops at 0.2 so the car never vanishes edge-on: the 120 wide body narrows to 24. The height
    // stays at 1.
    turn.to = glm::vec2(0.2f, 1.0f);
    turn.duration = 1.6f;
    turn.curve = eng::ui::Curve::EaseInOut;
    turn.style = eng::ui::TweenStyle::PingPong;
    // The car keeps turning even when the game's time is stopped.
    turn.ignoreTimeScale = true;
    return car;
}

// Builds one tile and the CarUnit record through which Menu_Market updates it. The caller goes
// through the vehicles in order, so a record's place in m_CarUnitList equals the vehicle's index;
// `index` itself only goes into the object name here.
void marketEntry(Scene& scene, GameObject& p, game::Menu_Market& market, const content::VehicleEntry& v,
                 int index, float x) {
    const std::string name = "Car" + std::to_string(index);
    auto& tile = sprite(scene, p, name.c_str(), {x, 10.0f}, {172.0f, 360.0f}, kTile, 24.0f);
    GameObject& o = tile.gameObject();
    auto& title = label(scene, o, "Name", {0.0f, -145.0f}, {162.0f, 40.0f}, 24.0f, kNavy);
    title.setText(v.name);
    // Vehicle names come from data and can be longer than the 162 units of the label.
    title.shrinkToFit = true;
    GameObject& car = marketCar(scene, o, v);

    // The lock pill with the price and the "selected" text share the spot at y 50. They describe
    // different states of a vehicle, so both should not be shown together.
    auto& lock = sprite(scene, o, "Lock", {0.0f, 50.0f}, {150.0f, 56.0f}, kMuted, 28.0f);
    sprite(scene, lock.gameObject(), "Shackle", {-52.0f, -8.0f}, {18.0f, 16.0f}, kWhite, 8.0f);
    sprite(scene, lock.gameObject(), "Padlock", {-52.0f, 4.0f}, {24.0f, 20.0f}, kGold, 4.0f);
    auto& price = label(scene, lock.gameObject(), "Price", {16.0f, 0.0f}, {106.0f, 50.0f}, 30.0f, kWhite);
    auto& selected =
        keyLabel(scene, o, "Selected", "selected_car", {0.0f, 50.0f}, {166.0f, 44.0f}, 26.0f, kGo);
    selected.shrinkToFit = true;

    // The caption starts as "select". The record also gets a pointer to it, so the market can
    // change the wording with the state of the vehicle.
    auto& b = button(scene, o, "Button", "select", {0.0f, 130.0f}, {150.0f, 70.0f}, kSide, 28.0f);
    auto& buySelect = b.gameObject().addComponent<game::Menu_CarBuySelect>();
    buySelect.m_Menu_Market = &market;
    game::Menu_Market::CarUnit unit;
    unit.m_CarUnitButton = &b.gameObject();
    unit.m_CarUnit = &car;
    unit.m_Lock = &lock.gameObject();
    unit.l_Price = &price;
    unit.m_Selected = &selected.gameObject();
    // Refers to the tile's sprite itself, not its object, so the market can change the tile's look
    // while the contents stay in place.
    unit.m_Dim = &tile;
    unit.l_ButtonText = b.gameObject().getComponentInChildren<eng::ui::Label>();
    // The price is taken once, while building. A later change to the vehicle entry does not reach
    // the tile.
    unit.i_Price = v.price;
    market.m_CarUnitList.push_back(unit);
}

GameObject& marketPanel(Screen& s) {
    Scene& scene = s.scene;
    GameObject& p = panel(scene, s.root, "Market", kSubPanelDepth).gameObject();
    backdrop(scene, p);
    // 940 wide: inside the 960 units a 4:3 window leaves.
    card(scene, p, {0.0f, -5.0f}, {940.0f, 610.0f});
    keyLabel(scene, p, "Title", "market", {0.0f, -255.0f}, {800.0f, 70.0f}, 56.0f, kNavy);
    auto& market = p.addComponent<game::Menu_Market>();
    // The run hears the selection through its level handler, whichever level scene is loaded.
    market.m_OnSelectCar = [](int id) {
        // The instance is looked up at each call because the level handler changes with the loaded
        // scene. Without one the selection is simply not passed on.
        if (game::LevelHandler* level = game::LevelHandler::instace)
            level->SetNewCar(id);
    };
    // Five tiles are as many as fit: with steps of 184 they lie at -368 to 368 and, with half a
    // tile of 86, reach 454 inside the card's 470. Further vehicles get no tile. Fewer are
    // centred: three lie at -184, 0 and 184. With none the loop does not run, so count - 1 is not
    // evaluated.
    const std::size_t count = std::min<std::size_t>(s.vehicles.size(), 5);
    for (std::size_t i = 0; i < count; ++i)
        marketEntry(scene, p, market, s.vehicles[i], static_cast<int>(i),
                    184.0f * (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)));
    auto& back = closeButton(s, p);
    back.offset = {0.0f, 255.0f};
    s.back.m_Entries.push_back({&p, &back});
    p.setActive(false);
    return p;
}

// Turns a button into a switch between two panels. Either pointer may be null when there is
// nothing to open or nothing to close here. The component is returned so the caller can add a
// second panel to close.
game::Menu_OpenPanel& opener(GameObject& buttonObject, GameObject* open, GameObject* close,
                             game::enumOpenPanel kind, int memory) {
    auto& o = buttonObject.addComponent<game::Menu_OpenPanel>();
    o.OpenPanel = open;
    o.ClosePanel_1 = close;
    o.en_OpenPanelType = kind;
    // Callers pass 0 for pause, resume, leaving the run and "got it", 1 for screens opened from
    // the main menu or the pause, and 2 for the help pages opened from within the options.
    o.iMemoryPanel = memory;
    return o;
}

// --- The options panel: two columns of rows, a caption on the left of each control. -------------

constexpr float kOptionRows[] = {-160.0f, -80.0f, 0.0f, 80.0f};
constexpr float kLeftCaption = -345.0f;
// Captions are 180 wide and placed by their centre, so the right one spans 75 to 255, exactly
// where the 200 wide pop-up lists centred on 355 begin. Changing one of these numbers means
// checking the others.
constexpr float kRightCaption = 165.0f;

// Centred on x but aligned left, so the captions of a column start on one line whatever their
// length. Shrinking keeps longer translations off the control beside them.
void optionCaption(Scene& scene, GameObject& p, const char* key, float x, float y) {
    auto& l = keyLabel(scene, p, key, key, {x, y}, {180.0f, 60.0f}, 28.0f, kNavy);
    l.align = eng::ui::TextAlign::Left;
    l.shrinkToFit = true;
}

// Builds the check box and puts the given control component on the same object. The control is
// returned, since callers mostly set its fields; the widget can be had from its object, as the
// volume rows do.
template <typename Control>
Control& optionToggle(Scene& scene, GameObject& p, const char* name, float x, float y) {
    auto& t = add<eng::ui::Toggle>(scene, p, name);
    t.offset = {x, y};
    t.size = {64.0f, 64.0f};
    t.color = kTile;
    t.cornerRadius = 14.0f;
    t.markColor = kGo;
    t.clickSound = "SOUND_MENU_TOGLE";
    return t.gameObject().template addComponent<Control>();
}

// The x position is fixed for the left column: the slider spans -170 to 0, right of the toggle in
// the same row.
eng::ui::Slider& optionSlider(Scene& scene, GameObject& p, const char* name, float y) {
    auto& s = add<eng::ui::Slider>(scene, p, name);
    s.offset = {-85.0f, y};
    s.size = {170.0f, 40.0f};
    s.backgroundColor = kTile;
    s.fillColor = kSide;
    s.thumbColor = kNavy;
    return s;
}

// A popup list whose chosen value is shown by the label inside it, so it can also show a value the
// list does not hold (a window size that is no display mode).
eng::ui::PopupList& optionPopup(Scene& scene, GameObject& p, const char* name, float y,
                                eng::ui::Label*& shown) {
    auto& popup = add<eng::ui::PopupList>(scene, p, name);
    popup.offset = {355.0f, y};
    popup.size = {200.0f, 64.0f};
    popup.color = kTile;
    popup.cornerRadius = 14.0f;
    // The list's own value display is off because the label below takes its place; with both on,
    // the text would be drawn twice.
    popup.showValue = false;
    popup.textColor = kNavy;
    popup.itemColor = kTile;
    popup.selectedItemColor = {0.78f, 0.85f, 0.98f, 1.0f};
    popup.fontSize = 26.0f;
    popup.clickSound = "SOUND_MENU_TOGLE";
    auto& value = add<eng::ui::Label>(scene, popup.gameObject(), "Value");
    fillParent(value);
    value.fontSize = 26.0f;
    value.color = kNavy;
    value.shrinkToFit = true;
    // Hands the label back through the reference parameter, so the caller can give it to the
    // component that keeps the text up to date. The scene owns the label.
    shown = &value;
    return popup;
}

// Needs the finished help pages because its help button links straight to them. The same panel
// serves the main menu and the pause.
GameObject& optionsPanel(Screen& s, GameObject& helpPages) {
    Scene& scene = s.scene;
    GameObject& p = panel(scene, s.root, "Options", kSubPanelDepth).gameObject();
    backdrop(scene, p);
    card(scene, p, {0.0f, 0.0f}, {940.0f, 600.0f});
    keyLabel(scene, p, "Title", "options", {0.0f, -245.0f}, {800.0f, 70.0f}, 56.0f, kNavy);

    // Effects and music: a toggle for all or nothing and a slider for the level, each following the
    // other.
    const struct {
        const char* key;
        const char* toggle;
        const char* slider;
        bool effects;
    } volumes[] = {{"sound", "SoundToggle", "SoundVolume", true},
                   {"music", "MusicToggle", "MusicVolume", false}};
    // Row 0 is sound at y -160 and row 1 is music at y -80.
    for (int row = 0; row < 2; ++row) {
        const float y = kOptionRows[row];
        optionCaption(scene, p, volumes[row].key, kLeftCaption, y);
        auto& toggle = optionToggle<game::Menu_TogleSound>(scene, p, volumes[row].toggle, -240.0f, y);
        toggle.b_SoundOrMusic = volumes[row].effects;
        eng::ui::Slider& slider = optionSlider(scene, p, volumes[row].slider, y);
        // Toggle and slider point at each other, so a change in one can be shown by the other. The
        // slider therefore has to exist before the toggle's component can be completed.
        toggle.m_Slider = &slider;
        eng::ui::Toggle* widget = toggle.gameObject().getComponent<eng::ui::Toggle>();
        // The two volumes use different component types, so the flag chooses the type here, while
        // the toggle uses a single type and stores the flag.
        if (volumes[row].effects)
            slider.gameObject().addComponent<game::Menu_OptionsSoundVol>().m_Toggle = widget;
        else
            slider.gameObject().addComponent<game::Menu_OptionsMusicVol>().m_Toggle = widget;
    }
    optionCaption(scene, p, "vibration", kLeftCaption, kOptionRows[2]);
    optionToggle<game::Menu_TogleVibration>(scene, p, "Vibration", -240.0f, kOptionRows[2]);
    optionCaption(scene, p, "full_screen", kLeftCaption, kOptionRows[3]);
    optionToggle<game::Menu_TogleFullScreen>(scene, p, "FullScreen", -240.0f, kOptionRows[3]);

    optionCaption(scene, p, "resolution", kRightCaption, kOptionRows[0]);
    eng::ui::Label* resolutionShown = nullptr;
    auto& resolution = optionPopup(scene, p, "Resolution", kOptionRows[0], resolutionShown);
    // The pointer is filled by optionPopup in the statement before, so the two must stay in this
    // order.
    resolution.gameObject().addComponent<game::Menu_PopUp_Resolution>().l_CurentResolution = resolutionShown;

    optionCaption(scene, p, "difficulty", kRightCaption, kOptionRows[1]);
    eng::ui::Label* difficultyShown = nullptr;
    auto& difficultyList = optionPopup(scene, p, "Difficulty", kOptionRows[1], difficultyShown);
    auto& difficulty = difficultyList.gameObject().addComponent<game::Menu_PopUp_Diffficulty>();
    difficulty.l_CurentDifficulty = difficultyShown;
    // This component gets the list as well as the label, because it fills the entries from the
    // name labels collected below.
    difficulty._PopupListDifficulty = &difficultyList;
    // The names of the difficulties, in their order; the list reads them in the current language.
    GameObject& names = scene.createObject("DifficultyNames", &p.transform());
    // The position in L_DeffList identifies the difficulty, so the keys have to stay in the order
    // easy, normal, hard.
    for (const char* key : {"easy", "normal", "hard"}) {
        auto& name = add<eng::ui::Label>(scene, names, key);
        name.setKey(key);
        // The labels serve only as a source of translated text. Being fully transparent, they stay
        // out of sight even when they become active.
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
        // Two switches on the third and fourth rows of the right column, at y 0 and 80, below the
        // two pop-up lists.
        const float y = kOptionRows[2 + i];
        optionCaption(scene, p, flags[i].key, kRightCaption, y);
        optionToggle<game::Menu_Togle>(scene, p, flags[i].name, 292.0f, y).en_ToggleType = flags[i].type;
    }

    // The language on a fifth row, under the sound controls.
    optionCaption(scene, p, "language", kLeftCaption, 150.0f);
    eng::ui::Label* languageShown = nullptr;
    auto& language = optionPopup(scene, p, "Language", 150.0f, languageShown);
    // The helper places lists in the right column. Moved to -140, this one spans -240 to -40 and
    // so sits just right of its caption, which ends at -255.
    language.offset.x = -140.0f;
    language.gameObject().addComponent<game::Menu_PopUp_Language>().l_CurentLanguage = languageShown;

    auto& versionCaption =
        keyLabel(scene, p, "VersionCaption", "version", {-390.0f, 250.0f}, {110.0f, 36.0f}, 22.0f, kHintText);
    versionCaption.align = eng::ui::TextAlign::Left;
    auto& version = label(scene, p, "Version", {-290.0f, 250.0f}, {110.0f, 36.0f}, 22.0f, kHintText);
    version.align = eng::ui::TextAlign::Left;
    // The label is created empty; the component gets a pointer to it so that it can write the
    // version there.
    version.gameObject().addComponent<game::Menu_AvtoVersion>().s_Version = &version;

    // The help pages come back to the options; as an options panel kind, so that closing the options
    // afterwards still saves.
    auto& helpButton =
        button(scene, p, "HelpButton", "help", {330.0f, 150.0f}, {190.0f, 60.0f}, kSide, 28.0f);
    opener(helpButton.gameObject(), &helpPages, &p, game::enumOpenPanel::PANEL_SELECT_OPTIONS, 2);

    auto& back = closeButton(s, p);
    back.offset = {0.0f, 235.0f};
    s.back.m_Entries.push_back({&p, &back});
    p.setActive(false);
    return p;
}

// --- Help pages: each a title, a picture drawn from plain shapes and a line or two of text. -------

void carShape(Scene& scene, GameObject& parent, glm::vec2 at, bool flame) {
    // All parts are placed from `at`, the centre of the body. The car points right, so the flame
    // is drawn on the left: it spans 84 to 40 left of the centre and overlaps the body's edge at
    // 45 a little.
    if (flame) {
        sprite(scene, parent, "Flame", {at.x - 62.0f, at.y}, {44.0f, 26.0f}, kAccent, 13.0f);
        sprite(scene, parent, "FlameCore", {at.x - 56.0f, at.y}, {24.0f, 14.0f}, kGold, 7.0f);
    }
    sprite(scene, parent, "Body", at, {90.0f, 40.0f}, kAccent, 12.0f);
    sprite(scene, parent, "Cabin", {at.x + 8.0f, at.y - 26.0f}, {44.0f, 22.0f}, kSide, 8.0f);
    sprite(scene, parent, "WheelBack", {at.x - 24.0f, at.y + 22.0f}, {24.0f, 24.0f}, kNavy, 12.0f);
    sprite(scene, parent, "WheelFront", {at.x + 24.0f, at.y + 22.0f}, {24.0f, 24.0f}, kNavy, 12.0f);
}

// The page number matches the position in the `pages` table of helpPagesPanel, so reordering the
// table means reordering these cases. Page 4 and anything above it take the default drawing.
void pagePicture(Scene& scene, GameObject& pic, int page) {
    switch (page) {
    case 0: // the run-up: a road with its start line and the car speeding along
        sprite(scene, pic, "Road", {0.0f, 40.0f}, {640.0f, 36.0f}, kMuted, 8.0f);
        sprite(scene, pic, "StartLine", {170.0f, 40.0f}, {10.0f, 36.0f}, kWhite, 2.0f);
        // Three speed lines behind the car at y -20, -2 and 16. The middle one is shifted by 12,
        // from -300 to -288.
        for (int i = 0; i < 3; ++i)
            sprite(scene, pic, ("Speed" + std::to_string(i)).c_str(),
                   {-300.0f + 12.0f * static_cast<float>(i % 2), -20.0f + 18.0f * static_cast<float>(i)},
                   {60.0f, 8.0f}, kSide, 4.0f);
        carShape(scene, pic, {-190.0f, -12.0f}, false);
        break;
    case 1: // the jump: a ramp, the arc off its top and a tap
        for (int i = 0; i < 5; ++i) {
            // Columns of height 16, 34, 52, 70 and 88 standing on y 70; subtracting half the
            // height keeps their feet level. The last one has its top at -18, close to where the
            // arc begins.
            const float h = 16.0f + 18.0f * static_cast<float>(i);
            sprite(scene, pic, ("Ramp" + std::to_string(i)).c_str(),
                   {-250.0f + 34.0f * static_cast<float>(i), 70.0f - h * 0.5f}, {32.0f, h}, kMuted, 4.0f);
        }
        for (int i = 0; i < 5; ++i) {
            // The square term bends the climb into an arc: t = 0 to 4 gives y -10, -44, -66, -76
            // and -74, so the dots rise ever more slowly, level off and lead to the car at y -70.
            const float t = static_cast<float>(i);
            sprite(scene, pic, ("Arc" + std::to_string(i)).c_str(),
                   {-80.0f + 40.0f * t, -10.0f - 40.0f * t + 6.0f * t * t}, {14.0f, 14.0f}, kSide, 7.0f);
        }
        carShape(scene, pic, {150.0f, -70.0f}, false);
        sprite(scene, pic, "Tap", {250.0f, 40.0f}, {70.0f, 70.0f}, kTile, 35.0f);
        sprite(scene, pic, "Finger", {250.0f, 40.0f}, {30.0f, 30.0f}, kSide, 15.0f);
        break;
    // The braces are required: `frame` is initialised inside this case, and C++ does not allow the
    // jump to a later label to pass over it in the same scope.
    case 2: { // the boost: the car in the air with its flame, and the gauge that runs down
        carShape(scene, pic, {0.0f, -40.0f}, true);
        auto& frame = sprite(scene, pic, "Gauge", {0.0f, 55.0f}, {360.0f, 34.0f}, kNavySoft, 12.0f);
        // The 180 wide bar spans -170 to 10 in a frame that spans -180 to 180, so the gauge looks
        // about half used.
        sprite(scene, frame.gameObject(), "Left", {-80.0f, 0.0f}, {180.0f, 22.0f}, kAccent, 8.0f);
        sprite(scene, pic, "Hold", {250.0f, -10.0f}, {70.0f, 70.0f}, kTile, 35.0f);
        sprite(scene, pic, "Finger", {250.0f, -10.0f}, {30.0f, 30.0f}, kSide, 15.0f);
        break;
    }
    case 3: // walls and coins: a brick wall the car breaks, and the coins it pays
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                // Numbers the bricks 0 to 8 row by row. The middle row is shifted by 14 and has
                // another colour, which gives the brick pattern; steps of 52 and 34 leave joints
                // of 4 around the 48 by 30 bricks.
                const std::string brick = "Brick" + std::to_string(row * 3 + col);
                sprite(scene, pic, brick.c_str(),
                       {-40.0f + 52.0f * static_cast<float>(col) + (row % 2 ? 14.0f : 0.0f),
                        -40.0f + 34.0f * static_cast<float>(row)},
                       {48.0f, 30.0f}, row % 2 ? kMuted : kHintText, 4.0f);
            }
        carShape(scene, pic, {-200.0f, 20.0f}, false);
        // The coins fall in a zigzag: x alternates between 170 and 216 while y goes from -50 to 70
        // in steps of 40.
        for (int i = 0; i < 4; ++i)
            sprite(scene, pic, ("Coin" + std::to_string(i)).c_str(),
                   {170.0f + 46.0f * static_cast<float>(i % 2), -50.0f + 40.0f * static_cast<float>(i)},
                   {34.0f, 34.0f}, kGold, 17.0f);
        break;
    default: // upgrades: three cards, two for coins and one for a video
        for (int i = 0; i < 3; ++i) {
            const float x = -170.0f + 170.0f * static_cast<float>(i);
            auto& c = sprite(scene, pic, ("Card" + std::to_string(i)).c_str(), {x, 0.0f}, {130.0f, 170.0f},
                             kTile, 16.0f);
            // The third card gets the accent colour of the video badge, the first two the green of
            // the price tag.
            sprite(scene, c.gameObject(), "Pill", {0.0f, 55.0f}, {100.0f, 30.0f}, i == 2 ? kAccent : kGo,
                   15.0f);
            sprite(scene, c.gameObject(), "Level", {0.0f, -20.0f}, {40.0f, 40.0f}, kSide, 20.0f);
        }
        break;
    }
}

// The pages are panels of equal size lying on top of each other, so one should show at a time.
// Menu_Help gets them in PageList, and the arrow buttons tell it which way to go.
GameObject& helpPagesPanel(Screen& s) {
    Scene& scene = s.scene;
    GameObject& p = panel(scene, s.root, "HelpPages", kSubPanelDepth).gameObject();
    backdrop(scene, p);
    card(scene, p, {0.0f, 0.0f}, {900.0f, 600.0f});
    auto& help = p.addComponent<game::Menu_Help>();
    const struct {
        const char* title;
        const char* text;
    } pages[] = {{"help_run_up", "help_step_1"},
                 {"help_jump", "help_step_2"},
                 {"help_boost", "help_step_3"},
                 {"help_walls", "help_step_4"},
                 {"upgrades", "help_step_5"}};
    // The running number serves both as the page's name and as the choice of its picture.
    int index = 0;
    for (const auto& page : pages) {
        GameObject& pageObject = panel(scene, p, ("Page" + std::to_string(index)).c_str(), 0).gameObject();
        keyLabel(scene, pageObject, "Title", page.title, {0.0f, -235.0f}, {760.0f, 70.0f}, 52.0f, kAccent)
            .shrinkToFit = true;
        GameObject& pic = scene.createObject("Picture", &pageObject.transform())
                              .addComponent<eng::ui::Widget>()
                              .gameObject();
        // The picture area is 220 high and centred on -70, so it ends at y 40, just above the
        // text.
        pic.getComponent<eng::ui::Widget>()->offset = {0.0f, -70.0f};
        pic.getComponent<eng::ui::Widget>()->size = {700.0f, 220.0f};
        pagePicture(scene, pic, index);
        // The first page also names the controls of the mouse, the keyboard and the gamepad.
        const bool first = index == 0;
        // The first page's text moves up from 110 to 88 to make room for the controls line. At 90
        // high it then ends at 133, where that line, 52 high around 158, begins at 132.
        keyLabel(scene, pageObject, "Text", page.text, {0.0f, first ? 88.0f : 110.0f}, {760.0f, 90.0f}, 30.0f,
                 kBodyText)
            .wrap = true;
        if (first) {
            auto& controls = keyLabel(scene, pageObject, "Controls", "help_controls", {0.0f, 158.0f},
                                      {780.0f, 52.0f}, 21.0f, kHintText);
            controls.wrap = true;
            controls.shrinkToFit = true;
        }
        help.PageList.emplace_back(&pageObject);
        ++index;
    }
    GameObject* buttons[2] = {};
    const struct {
        const char* name;
        const char* text;
        float x;
        int direct;
    } arrows[] = {{"PageBack", "<", -330.0f, -1}, {"PageForward", ">", 330.0f, 1}};
    for (int i = 0; i < 2; ++i) {
        auto& b =
            button(scene, p, arrows[i].name, nullptr, {arrows[i].x, 225.0f}, {120.0f, 90.0f}, kSide, 44.0f);
        // The arrows are plain signs that need no translation, so the button gets no key and its
        // text is set directly.
        b.gameObject().getComponentInChildren<eng::ui::Label>()->setText(arrows[i].text);
        auto& control = b.gameObject().addComponent<game::Menu_HelpControl>();
        control.m_Menu_Help = &help;
        // The step through the page list: -1 goes back, 1 goes forward.
        control.iListDirect = arrows[i].direct;
        buttons[i] = &b.gameObject();
    }
    // The order is back, then forward, as in the `arrows` table; a component working by position
    // depends on it.
    help.mButtons = {buttons[0], buttons[1]};
    auto& back = closeButton(s, p);
    // On the same line as the arrows. Back reaches 150 to either side of the centre and the arrows
    // begin at 270.
    back.offset = {0.0f, 225.0f};
    s.back.m_Entries.push_back({&p, &back});
    p.setActive(false);
    return p;
}

// --- One-time tips: a banner under the top of the screen that fades away by itself. --------------

// Where a tip's banner lies: under the run's hint line during a run; over the title of a card, the
// one line of it the player can miss for a few seconds, so its tiles and buttons stay readable.
struct TipPlace {
    float top = 158.0f; // from the top of the screen
    glm::vec2 size{820.0f, 84.0f};
    float fontSize = 28.0f;
    bool leavesWithCard = false; // goes when its card closes, not over the next screen's hint line
};
constexpr TipPlace kRunTip{};
// The results card's title, left of its close button.
constexpr TipPlace kResultsTip{107.0f, {480.0f, 66.0f}, 24.0f, true};
// The upgrades card's title, above the three upgrade cards.
constexpr TipPlace kUpgradesTip{72.0f, {760.0f, 66.0f}, 24.0f, true};

// Creates a banner on demand, while the game is running, unlike the panels of this interface. It
// clears the shared tips panel first, then builds a pill with its text and lets it remove itself.
eng::GameObject& tipBanner(Scene& scene, GameObject& parent, const char* name, const char* key,
                           const TipPlace& place) {
    // One tip at a time: a new one takes the place of one still fading.
    for (std::size_t i = 0; i < parent.transform().childCount(); ++i)
        scene.destroy(parent.transform().child(i)->gameObject());
    Scene::BuildBatch batch(scene);
    // `top` means the upper edge, but the sprite is placed by its centre, so half the height is
    // added: the run tip at 158 with a height of 84 gets its centre at 200.
    auto& pill =
        sprite(scene, parent, name, {0.0f, place.top + place.size.y * 0.5f}, place.size, kNavySoft, 24.0f);
    pill.anchor = Anchor::Top;
    // The text is 40 narrower and 8 lower than the pill, which leaves a margin of 20 at the sides
    // and 4 above and below.
    auto& text = keyLabel(scene, pill.gameObject(), "Text", key, {0.0f, 0.0f},
                          place.size - glm::vec2(40.0f, 8.0f), place.fontSize, kWhite);
    text.wrap = true;
    text.shrinkToFit = true; // longer languages still fit the banner
    // Enabled from the start, so the countdown begins with the banner: readable for 4.5 seconds,
    // then fading for 0.6, gone after 5.1.
    auto& fade = pill.gameObject().addComponent<eng::ui::TweenAlpha>();
    fade.from = 1.0f;
    fade.to = 0.0f;
    fade.delay = 4.5f;
    fade.duration = 0.6f;
    fade.ignoreTimeScale = true; // a tip on the pause or the results still goes
    // The banner may already have been destroyed by a newer tip or by its card closing, so the
    // callback holds a handle and does nothing when that has happened. The scene may be captured
    // by reference because it owns the banner and outlives it.
    fade.onFinished.add([&scene, handle = eng::Handle<GameObject>(&pill.gameObject())] {
        if (GameObject* o = handle.get())
            scene.destroy(*o);
    });
    return pill.gameObject();
}

// Tip `which` shows the first time `shownOn` comes on screen while help tips are on.
void tipWhenShown(GameObject& shownOn, GameObject& tips, game::enum_Helpful which, const char* name,
                  const char* key, const TipPlace& place) {
    // The closures made here keep `name` and `key` as bare pointers, so callers have to pass
    // string literals or text that lives as long as the interface. `place` is copied.
    auto& helpful = shownOn.addComponent<game::Menu_Helpful>();
    helpful.m_HelpfulParent = &tips;
    helpful.en_Helpful = which;
    // The component finds its builder by the number of the tip, so the list is made just long
    // enough for that index to exist. The slots before it stay empty and must not be called.
    helpful.m_HelpfulTemplate.resize(static_cast<std::size_t>(which) + 1);
    helpful.m_HelpfulTemplate.back() = [name, key, place](Scene& scene, GameObject& parent) -> GameObject& {
        return tipBanner(scene, parent, name, key, place);
    };
    auto& shown = shownOn.addComponent<OnShown>();
    // Runs at each showing of the object and reads isHelpful anew, so switching the tips on or off
    // counts from the next showing. The closure keeps no count of its own. Without a GameParameter
    // instance nothing is shown.
    shown.action = [handle = eng::Handle<game::Menu_Helpful>(&helpful)] {
        const game::GameParameter* state = game::GameParameter::instace;
        if (game::Menu_Helpful* h = handle.get(); h && state && state->isHelpful)
            h->SetHelpful();
    };
    // Only tips lying over a card are removed with it. The search goes by name, because the tips
    // panel is shared and may by then hold a banner of another tip, which has to stay. The run
    // tips get no such function and simply fade out.
    if (place.leavesWithCard)
        shown.hidden = [&scene = shownOn.scene(), parent = eng::Handle<GameObject>(&tips), name] {
            if (GameObject* p = parent.get())
                for (std::size_t i = 0; i < p->transform().childCount(); ++i)
                    if (GameObject& tip = p->transform().child(i)->gameObject(); tip.name() == name)
                        scene.destroy(tip);
        };
}

// Selects what a results panel offers: Win has the kick rating and a video that multiplies the
// coins, Recovery has a free and a video continue, and Restart has only the lead button to start
// over.
enum class ResultsKind { Win, Recovery, Restart };

// One builder serves the three outcomes, so the stat tiles, the close button and the lead button
// stay alike; `kind` decides the texts, the extras and the flags on the buttons. The caller stores
// the panel in the matching field of the bar.
GameObject& resultsPanel(Screen& s, const char* name, ResultsKind kind) {
    Scene& scene = s.scene;
    GameObject& p = panel(scene, s.root, name, kModalDepth).gameObject();
    auto& results = p.addComponent<game::Menu_HudResultsPanel>();
    backdrop(scene, p);
    card(scene, p, {0.0f, 0.0f}, {660.0f, 560.0f});
    const char* title = kind == ResultsKind::Win        ? "results_win"
                        : kind == ResultsKind::Recovery ? "results_recovery"
                                                        : "results_restart";
    keyLabel(scene, p, "Title", title, {0.0f, -220.0f}, {560.0f, 70.0f}, 58.0f,
             kind == ResultsKind::Win ? kAccent : kNavy);

    // Four tiles in two rows. Being 280 wide at x -150 and 150, they leave a gap of 20. The
    // panel's component gets their value labels and writes the figures into them.
    results.sCurentScores = &statTile(scene, p, "Distance", "distance", {-150.0f, -110.0f}, {280.0f, 100.0f});
    results.sTopRecords = &statTile(scene, p, "Best", "best", {150.0f, -110.0f}, {280.0f, 100.0f});
    results.sCurentCoins = &statTile(scene, p, "Coins", "coins", {-150.0f, 0.0f}, {280.0f, 100.0f});
    results.sTotalLevel = &statTile(scene, p, "Level", "level", {150.0f, 0.0f}, {280.0f, 100.0f});
    if (kind == ResultsKind::Win)
        kickBanner(scene, p);

    // Closing banks a won run (or drops a failed one) and goes back to the main menu.
    auto& close = button(scene, p, "TopClose", nullptr, {290.0f, -240.0f}, {76.0f, 76.0f}, kMuted, 34.0f);
    close.gameObject().getComponentInChildren<eng::ui::Label>()->setText("X");
    // The same component drives the X and the lead button; the flags tell it what to do, and
    // b_ExitToMainMenu marks this one as the way out.
    auto& exit = close.gameObject().addComponent<game::Menu_NextLevel>();
    exit.ClosePanel_1 = &p;
    exit.b_ExitToMainMenu = true;
    results.m_TopClose = &close.gameObject();
    s.back.m_Entries.push_back({&p, &close}); // Back does what X does

    const char* leadKey = kind == ResultsKind::Win        ? "next"
                          : kind == ResultsKind::Recovery ? "continue"
                                                          : "restart";
    auto& lead = button(scene, p, "LeadOn", leadKey, {0.0f, 215.0f}, {380.0f, 96.0f}, kGo, 42.0f);
    lead.mainControl = true; // the focus moves to it once it is revealed
    eng::ui::Label& leadCaption = *lead.gameObject().getComponentInChildren<eng::ui::Label>();
    // Only the caption is tweened, starting from transparent grey. It is quiet because it should
    // start when the lead button is revealed and not when the panel opens.
    auto& fadeIn = quietTween<eng::ui::TweenColor>(leadCaption.gameObject());
    fadeIn.from = {0.5f, 0.5f, 0.5f, 0.0f};
    fadeIn.to = kWhite;
    fadeIn.duration = 0.35f;
    fadeIn.curve = eng::ui::Curve::EaseOut;
    results.m_HidenButton = &lead.gameObject();
    results.m_HidenButtonLabel = &leadCaption.gameObject();
    // Next level after a win, the free continue of a failed run, or a fresh start of the level.
    auto& next = lead.gameObject().addComponent<game::Menu_NextLevel>();
    next.ClosePanel_1 = &p;
    next.b_Recovery = kind == ResultsKind::Recovery;
    // Hidden for each kind of result. Menu_HudResultsPanel holds the button and its caption and
    // can bring them in after the player has had a look at the figures and the video offer.
    lead.gameObject().setActive(false);

    if (kind != ResultsKind::Restart) {
        // A watched video triples the run's coins after a win, or continues a failed run.
        results.b_UseRewardButton = true;
        auto& reward = button(scene, p, "Reward", kind == ResultsKind::Win ? "x3_coins" : "watch_video",
                              {0.0f, 105.0f}, {420.0f, 84.0f}, kAccent, 34.0f);
        if (kind == ResultsKind::Win) {
            // The caption has to be fetched before the amount label is added, while it is still
            // the only label under the button. It then moves 60 to the left to make room for the
            // amount.
            auto& text = *reward.gameObject().getComponentInChildren<eng::ui::Label>();
            text.offset = {-60.0f, 0.0f};
            auto& x3 =
                label(scene, reward.gameObject(), "Amount", {120.0f, 0.0f}, {150.0f, 60.0f}, 36.0f, kWhite);
            results.sX3_CurentCoins = &x3;
        }
        auto& rewarded = reward.gameObject().addComponent<game::Menu_Rewarded>();
        rewarded.ClosePanel_1 = &p;
        // This block runs for Win and Recovery only, so exactly one of the two flags is true and
        // the video has one clear reward.
        rewarded.b_CoinsReward = kind == ResultsKind::Win;
        rewarded.b_RecoveryReward = kind == ResultsKind::Recovery;
        results.m_RewardButton = &reward.gameObject();
    }
    p.setActive(false);
    return p;
}

// The press-and-hold area: the whole screen under the HUD's own buttons.
GameObject& accelerationArea(Screen& s) {
    auto& area = add<eng::ui::Button>(s.scene, s.root, "HudAcceleration");
    fillParent(area);
    // Alpha 0 keeps the area invisible while it still covers the whole screen as a button.
    area.color = {1.0f, 1.0f, 1.0f, 0.0f};
    area.cornerRadius = 0.0f;
    area.depth = kAccelerationDepth;
    area.takesActionKey = true; // Space, Enter and A press it as a finger does
    area.gameObject().addComponent<game::Menu_Acceleration>();
    area.gameObject().setActive(false);
    // The bar keeps the area, and the caller also gets it, because both Play controls name it as
    // the panel to open when a run starts.
    s.bar.m_HudAcceleration = &area.gameObject();
    return area.gameObject();
}

// The run's coins in a pill in the top left corner.
void coinCounter(Screen& s) {
    Scene& scene = s.scene;
    GameObject& regular = panel(scene, s.root, "HudDataRegular", kHudDepth).gameObject();
    auto& coins = sprite(scene, regular, "CoinPill", {24.0f, 20.0f}, {250.0f, 68.0f}, kNavySoft, 34.0f);
    // With the anchor and the pivot both at the top left, the offset gives the distance of the
    // pill's corner from the screen's corner: 24 in and 20 down, whatever the shape of the window.
    coins.anchor = Anchor::TopLeft;
    coins.pivot = {0.0f, 0.0f};
    auto& coin = sprite(scene, coins.gameObject(), "Coin", {12.0f, 0.0f}, {48.0f, 48.0f}, kGold, 24.0f);
    // Anchored to the left end of the pill and placed by its own left edge, so the coin starts 12
    // units in.
    coin.anchor = Anchor::Left;
    coin.pivot = {0.0f, 0.5f};
    auto& coinText = label(scene, coins.gameObject(), "Value", {32.0f, 0.0f}, {170.0f, 56.0f}, 36.0f, kWhite);
    coinText.align = eng::ui::TextAlign::Left;
    s.bar.sCurentCoins = &coinText;
    regular.setActive(false);
    s.bar.m_HudDataRegular = &regular;
}

// The hint to hold for boost, shown before the first press of a run.
void boostHint(Screen& s) {
    // The bar gets both the panel and the hint itself, so the hint can be hidden while the panel
    // stays. The panel also triggers the run-up tip and is closed when the player leaves the run
    // from the pause.
    GameObject& hide = panel(s.scene, s.root, "HudDataHide", kHudDepth).gameObject();
    auto& hint =
        keyLabel(s.scene, hide, "Hint", "hold_to_boost", {0.0f, 110.0f}, {1100.0f, 80.0f}, 30.0f, kWhite);
    hint.wrap = true; // some languages need two lines
    hint.anchor = Anchor::Top;
    hint.effect = eng::ui::TextEffect::Shadow;
    s.bar.m_RunHint = &hint.gameObject();
    hide.setActive(false);
    s.bar.m_HudDataHide = &hide;
}

void hudMenuButton(Screen& s) {
    // A child of the root with its own depth, above the press area, so that a press on it does not
    // count as holding for boost. It has to be built before the pause, which reads it back from
    // the bar.
    auto& menuButton =
        button(s.scene, s.root, "HudMenuButton", nullptr, {-24.0f, 20.0f}, {96.0f, 96.0f}, kNavySoft, 40.0f);
    menuButton.anchor = Anchor::TopRight;
    // Placed by its upper right corner, so the negative x offset means 24 units in from the right
    // edge.
    menuButton.pivot = {1.0f, 0.0f};
    menuButton.depth = kHudButtonDepth;
    menuButton.gameObject().getComponentInChildren<eng::ui::Label>()->setText("II");
    menuButton.gameObject().setActive(false);
    s.bar.m_HudMenuBotton = &menuButton.gameObject();
}

// Shown instead of the main menu when the player comes straight from a results panel.
void tapToPlay(Screen& s, GameObject& acceleration) {
    Scene& scene = s.scene;
    auto& tap = add<eng::ui::Button>(scene, s.root, "TapToPlayLight");
    fillParent(tap);
    // A light navy tint of 25 percent: the level stays visible behind the text.
    tap.color = {kNavy.r, kNavy.g, kNavy.b, 0.25f};
    tap.depth = kTapDepth;
    tap.mainControl = true;
    auto& tapText = keyLabel(scene, tap.gameObject(), "Label", "tap_to_play", {0.0f, 40.0f}, {700.0f, 90.0f},
                             72.0f, kWhite);
    tapText.effect = eng::ui::TextEffect::Outline;
    tapText.effectColor = kNavy;
    // Runs by itself, growing by 8 percent and shrinking again for as long as the layer is shown.
    auto& pulse = tapText.gameObject().addComponent<eng::ui::TweenScale>();
    pulse.from = glm::vec2(1.0f);
    pulse.to = glm::vec2(1.08f);
    pulse.duration = 0.6f;
    pulse.curve = eng::ui::Curve::EaseInOut;
    pulse.style = eng::ui::TweenStyle::PingPong;
    // Acts like the main menu's Play, except that the panel it closes is this layer itself.
    auto& play = tap.gameObject().addComponent<game::Menu_Play>();
    play.ClosePanel_1 = &tap.gameObject();
    play.OpenPanel_1 = &acceleration;
    tap.gameObject().setActive(false);
    s.bar.m_TapToPlayLight = &tap.gameObject();
}

// The boost gauge, low in the middle above the banner.
void boostGauge(Screen& s) {
    Scene& scene = s.scene;
    // The whole panel is switched on and off with the gauge, and its first showing also triggers
    // the flight tip.
    GameObject& boost = panel(scene, s.root, "Boost", kGaugeDepth).gameObject();
    auto& gaugeBack = sprite(scene, boost, "Frame", {0.0f, -130.0f}, {560.0f, 84.0f}, kNavySoft, 24.0f);
    gaugeBack.anchor = Anchor::Bottom;
    // Placed by its lower edge, so the frame's bottom lies 130 above the bottom of the screen.
    gaugeBack.pivot = {0.5f, 1.0f};
    keyLabel(scene, gaugeBack.gameObject(), "Caption", "boost", {0.0f, -20.0f}, {520.0f, 30.0f}, 24.0f,
             kGold);
    auto& gauge = add<eng::ui::ProgressBar>(scene, gaugeBack.gameObject(), "Bar");
    gauge.offset = {0.0f, 14.0f};
    gauge.size = {520.0f, 30.0f};
    gauge.cornerRadius = 15.0f;
    gauge.backgroundColor = {1.0f, 1.0f, 1.0f, 0.18f};
    gauge.foregroundColor = kAccent;
    // The component sits on the panel and moves the bar through this pointer, so it goes to sleep
    // with the gauge when the panel is hidden.
    boost.addComponent<game::Menu_TimeBar>().m_ProgressBar = &gauge;
    boost.setActive(false);
    s.bar.m_Boost = &boost;
}

// One slot of the coin pop-up ring: it grows in and fades out.
GameObject& coinPopupSlot(Scene& scene, GameObject& popups, const std::string& name, glm::vec2 at) {
    // Starts with alpha 0, so an unused slot is invisible without being deactivated.
    auto& slot = label(scene, popups, name.c_str(), at, {300.0f, 80.0f}, 60.0f, {1.0f, 1.0f, 1.0f, 0.0f});
    slot.effect = eng::ui::TextEffect::Outline;
    slot.effectColor = {kNavy.r, kNavy.g, kNavy.b, 0.8f};
    auto& colour = quietTween<eng::ui::TweenColor>(slot.gameObject());
    colour.from = kGold;
    colour.to = {kGold.r, kGold.g, kGold.b, 0.0f};
    // When both tweens are started together, growth ends at 0.3 seconds, the fade begins at 0.4
    // and the number is gone at 1.0.
    colour.delay = 0.4f;
    colour.duration = 0.6f;
    colour.curve = eng::ui::Curve::EaseIn;
    auto& grow = quietTween<eng::ui::TweenScale>(slot.gameObject());
    grow.from = glm::vec2(0.5f);
    grow.to = glm::vec2(1.15f);
    grow.duration = 0.3f;
    grow.curve = eng::ui::Curve::EaseOut;
    return slot.gameObject();
}

// The panel is left active after the build, unlike most others, because its transparent slots show
// nothing until their tweens are restarted. The fixed places are spread out so that coins earned
// in quick succession do not cover each other.
void coinPopups(Screen& s) {
    GameObject& popups = panel(s.scene, s.root, "PopUps", kPopupDepth).gameObject();
    auto& ring = popups.addComponent<game::Menu_RewardNumber>();
    const glm::vec2 places[] = {{-230.0f, -20.0f}, {210.0f, -60.0f}, {-70.0f, 40.0f}, {270.0f, 30.0f}};
    int i = 0;
    for (const glm::vec2 at : places)
        ring.m_RewardNum.emplace_back(&coinPopupSlot(s.scene, popups, "Slot" + std::to_string(i++), at));
    s.bar.m_PopUpNumber = &popups;
}

// The new-record pop-up: the score bursts in, stays a moment, fades, then hides itself.
void newRecordPopup(Screen& s) {
    Scene& scene = s.scene;
    GameObject& record = panel(scene, s.root, "NewRecord", kRecordDepth).gameObject();
    auto& popup = record.addComponent<game::Menu_PopupNumber>();
    auto& recordCaption =
        keyLabel(scene, record, "Caption", "new_record", {0.0f, -190.0f}, {800.0f, 60.0f}, 48.0f, kWhite);
    recordCaption.effect = eng::ui::TextEffect::Outline;
    recordCaption.effectColor = kNavy;
    auto& number = label(scene, record, "Number", {0.0f, -110.0f}, {600.0f, 110.0f}, 100.0f, kGold);
    number.effect = eng::ui::TextEffect::Outline;
    number.effectColor = kNavy;
    auto& numberFade = quietTween<eng::ui::TweenColor>(number.gameObject());
    numberFade.from = kGold;
    numberFade.to = {kGold.r, kGold.g, kGold.b, 0.0f};
    // Counted from a common start, the burst takes 0.4 seconds, the number then stands for 1.2 and
    // fades from 1.6 to 2.1.
    numberFade.delay = 1.6f;
    numberFade.duration = 0.5f;
    numberFade.ignoreTimeScale = true;
    // Ends the chain: the finished fade hides the pop-up through its own component. The handle
    // covers the case that the component is gone by then.
    numberFade.onFinished.add([handle = eng::Handle<game::Menu_PopupNumber>(&popup)] {
        if (handle)
            handle->HidePopupNumber();
    });
    auto& burst = quietTween<eng::ui::TweenScale>(number.gameObject());
    burst.from = glm::vec2(0.3f);
    burst.to = glm::vec2(1.0f);
    burst.duration = 0.4f;
    burst.curve = eng::ui::Curve::Custom;
    // The peak of 1.15 gives a scale of 0.3 + 0.7 * 1.15 = 1.105, so the number shoots about a
    // tenth past its size and falls back.
    burst.customCurve = {0.0f, 0.7f, 1.15f, 1.05f, 1.0f};
    burst.ignoreTimeScale = true;
    popup.m_ResultsNum = &number.gameObject();
    record.setActive(false);
    s.bar.m_NewRecords = &record;
}

// The press area comes first because tapToPlay links to it. It also goes back to the caller, as
// the main menu's Play button needs the same object.
void buildHud(Screen& s, GameObject*& acceleration) {
    acceleration = &accelerationArea(s);
    coinCounter(s);
    boostHint(s);
    hudMenuButton(s);
    tapToPlay(s, *acceleration);
    boostGauge(s);
    coinPopups(s);
    newRecordPopup(s);
}

// Builds the menu and, halfway through, the side panels its buttons open, since those buttons need
// finished panels to point at. The options panel is returned through the parameter because the
// pause opens the same one.
GameObject& buildMainMenu(Screen& s, GameObject* acceleration, GameObject*& options) {
    Scene& scene = s.scene;
    game::GameBarManager& bar = s.bar;
    GameObject& menu = panel(scene, s.root, "MainMenu", kMenuDepth).gameObject();
    card(scene, menu, {0.0f, 24.0f}, {660.0f, 540.0f});
    auto& title =
        keyLabel(scene, menu, "Title", "game_title", {0.0f, -180.0f}, {620.0f, 100.0f}, 92.0f, kAccent);
    title.effect = eng::ui::TextEffect::Shadow;
    title.effectColor = {0.0f, 0.0f, 0.0f, 0.25f};
    keyLabel(scene, menu, "Tagline", "tagline", {0.0f, -112.0f}, {600.0f, 40.0f}, 30.0f, kBodyText);

    // The bar gets the three value labels so it can refresh the figures without knowing how the
    // menu is laid out.
    bar.s_MenuRecords = &statTile(scene, menu, "Best", "best", {-200.0f, -28.0f}, {180.0f, 100.0f});
    bar.s_MenuLevel = &statTile(scene, menu, "Level", "level", {0.0f, -28.0f}, {180.0f, 100.0f});
    bar.s_MenuCoins = &statTile(scene, menu, "Coins", "coins", {200.0f, -28.0f}, {180.0f, 100.0f});

    auto& play = button(scene, menu, "Play", "play", {0.0f, 92.0f}, {400.0f, 116.0f}, kGo, 58.0f);
    play.gameObject().addComponent<game::Menu_PlayButton>();
    play.mainControl = true;
    auto& start = play.gameObject().addComponent<game::Menu_Play>();
    start.ClosePanel_1 = &menu;
    start.OpenPanel_1 = acceleration;
    // This is the Play button of the menu; the full-screen layer shown instead of the menu is kept
    // apart as m_TapToPlayLight.
    bar.m_TapToPlay = &play.gameObject();

    // Help pages first, because the options link to them. The order of these four calls is also
    // the order of their entries for the Back key, ahead of the pause and the results.
    GameObject& helpPages = helpPagesPanel(s);
    GameObject& optionsScreen = optionsPanel(s, helpPages);
    GameObject& market = marketPanel(s);
    GameObject& upgrades = upgradesPanel(s);
    // Kept in the context for buildTips, since the bar has no field for this panel here.
    s.upgrades = &upgrades;
    options = &optionsScreen;
    struct Side {
        const char* name;
        const char* key;
        GameObject* open;
        game::enumOpenPanel kind;
        float x;
    };
    const Side sides[] = {
        {"OptionsButton", "options", &optionsScreen, game::enumOpenPanel::PANEL_SELECT_OPTIONS, -205.0f},
        {"MarketButton", "market", &market, game::enumOpenPanel::PANEL_SELECT_MARKET, 0.0f},
        {"UpgradesButton", "upgrades", &upgrades, game::enumOpenPanel::PANEL_SELECT_DEFAULT, 205.0f},
    };
    // The buttons are 190 wide and 205 apart, so 15 remains between them and the row reaches 300
    // to each side, inside the 330 of the card.
    for (const Side& side : sides) {
        auto& b = button(scene, menu, side.name, side.key, {side.x, 206.0f}, {190.0f, 76.0f}, kSide, 28.0f);
        opener(b.gameObject(), side.open, &menu, side.kind, 1);
    }

    // Quit and the website sit in the top right corner, clear of the card on any window shape.
    auto& quit = button(scene, menu, "Quit", "quit", {-24.0f, 20.0f}, {150.0f, 68.0f}, kMuted, 28.0f);
    quit.anchor = Anchor::TopRight;
    quit.pivot = {1.0f, 0.0f};
    quit.gameObject().addComponent<game::Menu_ApplicationQuit>();
    // The three corner buttons are placed by their right edges. Quit takes 24 to 174 units from
    // the right of the window, the website 190 to 380 and help starts at 400, so changing one
    // width means moving its neighbours.
    auto& web = button(scene, menu, "Website", "website", {-190.0f, 20.0f}, {190.0f, 68.0f}, kMuted, 28.0f);
    web.anchor = Anchor::TopRight;
    web.pivot = {1.0f, 0.0f};
    web.gameObject().addComponent<game::Menu_OpenUrl>().sUrlAdress = kWebsite;
    auto& helpButton =
        button(scene, menu, "HelpButton", "help", {-400.0f, 20.0f}, {190.0f, 68.0f}, kSide, 28.0f);
    helpButton.anchor = Anchor::TopRight;
    helpButton.pivot = {1.0f, 0.0f};
    opener(helpButton.gameObject(), &helpPages, &menu, game::enumOpenPanel::PANEL_SELECT_DEFAULT, 1);

    menu.setActive(false);
    bar.m_MainMenuBoard = &menu;
    return menu;
}

// Must run after buildHud and buildMainMenu: it reads the HUD's menu button from the bar and gets
// the options panel as a parameter.
GameObject& buildPause(Screen& s, GameObject* options) {
    Scene& scene = s.scene;
    GameObject& pause = panel(scene, s.root, "Pause", kModalDepth).gameObject();
    backdrop(scene, pause);
    card(scene, pause, {0.0f, 0.0f}, {540.0f, 480.0f});
    keyLabel(scene, pause, "Title", "paused", {0.0f, -170.0f}, {480.0f, 80.0f}, 64.0f, kNavy);
    GameObject* hudButton = s.bar.m_HudMenuBotton.get();

    auto& resume = button(scene, pause, "Resume", "resume", {0.0f, -60.0f}, {380.0f, 96.0f}, kGo, 42.0f);
    resume.mainControl = true;
    // The resume button is also given to the Back key component on its own, besides the usual
    // entry at the end.
    s.back.m_ResumeButton = &resume;
    // The reverse of the HUD button's link further down: it brings that button back and closes the
    // pause.
    opener(resume.gameObject(), hudButton, &pause, game::enumOpenPanel::PANEL_SELECT_AN_PAUSE, 0);
    auto& settings =
        button(scene, pause, "OptionsButton", "options", {0.0f, 55.0f}, {380.0f, 86.0f}, kSide, 36.0f);
    opener(settings.gameObject(), options, &pause, game::enumOpenPanel::PANEL_SELECT_OPTIONS, 1);
    auto& leave =
        button(scene, pause, "MainMenu", "main_menu", {0.0f, 160.0f}, {380.0f, 86.0f}, kMuted, 36.0f);
    // Leaving the run for the menu also takes the run's own HUD line away.
    opener(leave.gameObject(), nullptr, &pause, game::enumOpenPanel::PANEL_SET_MAIN_MENU, 0).ClosePanel_2 =
        s.bar.m_HudDataHide;

    // The HUD's menu button opens the pause and hides itself until the game resumes.
    if (hudButton)
        opener(*hudButton, &pause, hudButton, game::enumOpenPanel::PANEL_SELECT_PAUSE, 0);
    s.back.m_Entries.push_back({&pause, &resume});
    pause.setActive(false);
    return pause;
}

// A short introduction with three steps, separate from the paged help, though it shares the texts
// of the first three pages. No button in this interface opens it; other code reaches it through
// m_HudHelp.
GameObject& buildHelp(Screen& s) {
    Scene& scene = s.scene;
    GameObject& help = panel(scene, s.root, "Help", kSubPanelDepth).gameObject();
    backdrop(scene, help);
    card(scene, help, {0.0f, 0.0f}, {760.0f, 520.0f});
    keyLabel(scene, help, "Title", "help_title", {0.0f, -190.0f}, {680.0f, 80.0f}, 60.0f, kAccent);
    const char* steps[] = {"help_step_1", "help_step_2", "help_step_3"};
    for (int i = 0; i < 3; ++i) {
        // Rows at y -95, -15 and 65.
        const float y = -95.0f + 80.0f * static_cast<float>(i);
        const std::string badgeName = "Step" + std::to_string(i + 1);
        auto& badge = sprite(scene, help, badgeName.c_str(), {-310.0f, y}, {56.0f, 56.0f}, kSide, 28.0f);
        // The numeral needs no translation, so the badge gets no key and its text is set directly.
        caption(scene, badge.gameObject(), nullptr, 32.0f).setText(std::to_string(i + 1));
        auto& text = keyLabel(scene, help, steps[i], steps[i], {30.0f, y}, {600.0f, 70.0f}, 28.0f, kBodyText);
        text.align = eng::ui::TextAlign::Left;
        text.wrap = true;
    }
    auto& done = button(scene, help, "GotIt", "got_it", {0.0f, 180.0f}, {360.0f, 96.0f}, kGo, 42.0f);
    done.mainControl = true;
    // There is no panel to open: the button closes this one and leaves the next step to the
    // PANEL_START_HELPFUL kind.
    opener(done.gameObject(), nullptr, &help, game::enumOpenPanel::PANEL_START_HELPFUL, 0);
    s.back.m_Entries.push_back({&help, &done});
    help.setActive(false);
    s.bar.m_HudHelp = &help;
    return help;
}

// A full-screen layer of the fader, faded by its own tween.
struct FadeLayer {
    // Two references to components owned by the scene. The struct itself is only a convenient
    // return value and can be dropped once the callbacks are attached.
    eng::ui::Sprite& sprite;
    eng::ui::TweenAlpha& tween;
};
struct Fade {
    float from;
    float to;
    float duration;
    eng::ui::Curve curve;
};

// Both layers share this builder. Their tweens are quiet, as the fader starts them, and ignore the
// time scale, so a fade also finishes while the game's time is stopped.
FadeLayer fadeLayer(Scene& scene, GameObject& faderObject, const char* name, Color color, const Fade& fade) {
    auto& layer = add<eng::ui::Sprite>(scene, faderObject, name);
    fillParent(layer);
    layer.color = color;
    auto& tween = quietTween<eng::ui::TweenAlpha>(layer.gameObject());
    tween.from = fade.from;
    tween.to = fade.to;
    tween.duration = fade.duration;
    tween.curve = fade.curve;
    tween.ignoreTimeScale = true;
    return FadeLayer{layer, tween};
}

void buildFader(Screen& s) {
    Scene& scene = s.scene;
    GameObject& faderObject = panel(scene, s.root, "Fader", kFaderDepth).gameObject();
    auto& fader = faderObject.addComponent<game::Menu_ScreenFader>();
    // Captured by both callbacks, so a tween that finishes after the fader has been destroyed
    // calls nothing.
    eng::Handle<game::Menu_ScreenFader> handle(&fader);

    // The names describe the navy cover, not the picture: FadeOut takes the cover from opaque to
    // clear and so reveals the game, while FadeIn brings it back and darkens the screen. This
    // layer stays active after the build.
    const FadeLayer out =
        fadeLayer(scene, faderObject, "FadeOut", kNavy, {1.0f, 0.0f, 0.6f, eng::ui::Curve::EaseIn});
    out.tween.onFinished.add([handle] {
        if (handle)
            handle->FadeOutFinished();
    });

    const FadeLayer in = fadeLayer(scene, faderObject, "FadeIn", {kNavy.r, kNavy.g, kNavy.b, 0.0f},
                                   {0.0f, 1.0f, 0.5f, eng::ui::Curve::EaseOut});
    in.sprite.blocksPointer = true; // nothing is pressed while the screen goes dark
    in.tween.onFinished.add([handle] {
        if (handle)
            handle->FadeInFinished();
    });
    // Hidden until it is needed. It blocks pointers even while transparent, so leaving it active
    // would make the whole interface deaf to presses.
    in.sprite.gameObject().setActive(false);

    fader.m_FadeOut = &out.sprite.gameObject();
    fader.m_FadeIn = &in.sprite.gameObject();
    s.bar.m_ScreenFader = &faderObject;
}

// The first run-up, the first flight, the first result and the first visit to the upgrades each
// bring a tip once.
void buildTips(Screen& s) {
    // One panel is shared by the four tips, which lets a new banner find and replace an older one.
    // It stays active, as it is empty until a tip is shown, and has no backdrop, so it takes no
    // presses.
    GameObject& tips = panel(s.scene, s.root, "Tips", kTipDepth).gameObject();
    using game::enum_Helpful;
    // Each trigger is read back from the bar or the context and left out when missing, so this has
    // to run after the HUD, the win panel and the upgrades have been built.
    if (GameObject* hud = s.bar.m_HudDataHide.get())
        tipWhenShown(*hud, tips, enum_Helpful::HELPFUL_01, "TipRunUp", "tip_run_up", kRunTip);
    if (GameObject* boost = s.bar.m_Boost.get())
        tipWhenShown(*boost, tips, enum_Helpful::HELPFUL_02, "TipFlight", "tip_flight", kRunTip);
    if (GameObject* results = s.bar.m_HudResultsWin.get())
        tipWhenShown(*results, tips, enum_Helpful::HELPFUL_03, "TipResult", "tip_result", kResultsTip);
    if (s.upgrades)
        tipWhenShown(*s.upgrades, tips, enum_Helpful::HELPFUL_04, "TipUpgrades", "tip_upgrades",
                     kUpgradesTip);
}

} // namespace

// Entry point of the interface. The returned manager belongs to the scene, like everything else
// created here; the context and the local pointers end with this function.
game::GameBarManager& buildGameBar(Scene& scene, const std::vector<content::VehicleEntry>& vehicles) {
    // Stays open until the function returns, so it spans the creation and linking of the whole
    // tree.
    Scene::BuildBatch batch(scene);
    GameObject& root = scene.createObject("GameBar");
    auto& ui = root.addComponent<eng::ui::UiRoot>();
    ui.depth = 100; // over the world, under the advert overlay
    auto& bar = root.addComponent<game::GameBarManager>();
    auto& back = root.addComponent<game::Menu_BackKey>();
    // The null is the upgrades panel, which does not exist yet; buildMainMenu fills it in.
    Screen s{scene, root, bar, back, nullptr, vehicles};

    GameObject* acceleration = nullptr;
    buildHud(s, acceleration);
    GameObject* options = nullptr;
    buildMainMenu(s, acceleration, options);
    // Back from the side screens first; their entries were added as they were built.
    buildPause(s, options);
    buildHelp(s);
    bar.m_HudResultsWin = &resultsPanel(s, "ResultsWin", ResultsKind::Win);
    bar.m_HudResultsRecovery = &resultsPanel(s, "ResultsRecovery", ResultsKind::Recovery);
    bar.m_HudResultsRestart = &resultsPanel(s, "ResultsRestart", ResultsKind::Restart);
    buildTips(s);
    buildFader(s);
    // During a run, Back opens the pause through the HUD's menu button.
    if (GameObject* hudButton = bar.m_HudMenuBotton.get()) {
        // Added after the entries of the panels, so the pause button comes last in the order for
        // Back. The button stands for its own panel here, because there is no other object to pair
        // it with.
        back.m_Entries.push_back({hudButton, hudButton->getComponent<eng::ui::Button>()});
        back.m_PauseButton = hudButton->getComponent<eng::ui::Button>();
    }
    back.m_RunInProgress = [] {
        using State = game::enumLevelHandlerState;
        // Looked up at each call, since the handler changes with the loaded level. Without a
        // handler there is no run.
        const game::LevelHandler* level = game::LevelHandler::instace;
        if (!level)
            return false;
        // Waiting for a recovery and the recovery itself still count as part of the run. States
        // not listed, and ones added later, count as no run until they are entered here.
        switch (level->en_LevelHandlerState) {
        case State::LEVEL_START:
        case State::LEVEL_ACCELERATION:
        case State::LEVEL_JUMP:
        case State::LEVEL_PLAY:
        case State::LEVEL_WAIT_RECOVERY:
        case State::LEVEL_RECOVERY:
            return true;
        default:
            return false;
        }
    };
    // Every panel of the screen but the fader and the tips belongs to one visit of a level.
    for (std::size_t i = 0; i < root.transform().childCount(); ++i) {
        // Visits the direct children of the root only; what lies deeper belongs to its layer. A
        // new top-level panel has to be created before this loop to be included.
        GameObject& layer = root.transform().child(i)->gameObject();
        // The fader is told apart by its object and the tips by their name, because the bar keeps
        // no pointer to the tips panel. Renaming that panel in buildTips would bring it into the
        // list.
        if (&layer != bar.m_ScreenFader.get() && layer.name() != "Tips")
            bar.m_VisitLayers.emplace_back(&layer);
    }
    return bar;
}

} // namespace content
