// The upgrades panel: three cards (boost time, start speed, jump force), each with a picture drawn
// from plain shapes, its level, and its price in saved coins or, dimmed, beside a video.
// Tested by tests/content/upgrades_screens_test.cpp (a won run's coins buy boost levels that the next run
// burns for longer, still there after a relaunch), tests/content/screens_gl_test.cpp (a price, a video badge
// or the cap at each card's foot) and tests/content/focus_test.cpp.
#include "content/panels/panels.h"
#include "content/ui_kit.h"

#include "platform/ui/tween.h"
#include "ui/menu_reward_card.h"

#include <string>

namespace content::panels {

namespace {

using eng::GameObject;
using Type = game::Menu_RewardCard::enum_CardType;
using namespace game::palette;
using namespace kit;

// A price the player cannot pay yet, on the video badge.
constexpr Color kDimmedWhite{1.0f, 1.0f, 1.0f, 0.55f};
constexpr Color kDimmedGold{kGold.x, kGold.y, kGold.z, 0.55f};

// One card of the panel: the object's name, what it upgrades, its title and where it stands.
struct CardKind {
    const char* name;
    Type type;
    const char* titleKey;
    float x;
};

// The picture on an upgrade card, drawn from plain shapes: a booster with its flame, speed lines
// behind a car, a ramp with the arc of a jump.
void cardPicture(GameObject& parent, Type type) {
    GameObject& pic =
        sprite(parent, {.name = "Picture", .at = {0.0f, -50.0f}, .size = {150.0f, 110.0f}, .radius = 20.0f})
            .gameObject();
    switch (type) {
    case Type::CARD_BOOST:
        sprite(pic, {.name = "Flame",
                     .at = {0.0f, 30.0f},
                     .size = {34.0f, 40.0f},
                     .color = kAccent,
                     .radius = 17.0f});
        sprite(pic,
               {.name = "Core", .at = {0.0f, 26.0f}, .size = {16.0f, 22.0f}, .color = kGold, .radius = 8.0f});
        sprite(
            pic,
            {.name = "Tube", .at = {0.0f, -12.0f}, .size = {44.0f, 62.0f}, .color = kMuted, .radius = 12.0f});
        sprite(
            pic,
            {.name = "Nose", .at = {0.0f, -42.0f}, .size = {30.0f, 18.0f}, .color = kAccent, .radius = 9.0f});
        break;
    case Type::CARD_START_SPEED:
        for (int i = 0; i < 3; ++i) {
            const float y = -22.0f + 22.0f * static_cast<float>(i);
            const float w = 46.0f - 10.0f * static_cast<float>(i == 1 ? 0 : 1);
            sprite(pic, {.name = ("Line" + std::to_string(i)).c_str(),
                         .at = {-38.0f, y},
                         .size = {w, 8.0f},
                         .color = kSide,
                         .radius = 4.0f});
        }
        sprite(pic, {.name = "Body",
                     .at = {24.0f, -4.0f},
                     .size = {64.0f, 30.0f},
                     .color = kAccent,
                     .radius = 10.0f});
        sprite(
            pic,
            {.name = "Wheel0", .at = {6.0f, 16.0f}, .size = {18.0f, 18.0f}, .color = kNavy, .radius = 9.0f});
        sprite(
            pic,
            {.name = "Wheel1", .at = {42.0f, 16.0f}, .size = {18.0f, 18.0f}, .color = kNavy, .radius = 9.0f});
        break;
    case Type::CARD_START_JUMP:
        for (int i = 0; i < 4; ++i) {
            const float x = -48.0f + 24.0f * static_cast<float>(i);
            const float h = 10.0f + 12.0f * static_cast<float>(i);
            sprite(pic, {.name = ("Ramp" + std::to_string(i)).c_str(),
                         .at = {x, 44.0f - h * 0.5f},
                         .size = {22.0f, h},
                         .color = kMuted,
                         .radius = 3.0f});
        }
        // The arc of the jump off the top of the ramp.
        for (const glm::vec2 at :
             {glm::vec2{6.0f, -8.0f}, glm::vec2{22.0f, -24.0f}, glm::vec2{38.0f, -32.0f}}) {
            const std::string dot = "Arc" + std::to_string(static_cast<int>(at.x));
            sprite(pic,
                   {.name = dot.c_str(), .at = at, .size = {10.0f, 10.0f}, .color = kSide, .radius = 5.0f});
        }
        sprite(
            pic,
            {.name = "Car", .at = {58.0f, -34.0f}, .size = {26.0f, 16.0f}, .color = kAccent, .radius = 6.0f});
        break;
    }
}

// A pill at the foot of a card: the price tag, the video badge or the cap.
eng::ui::Sprite& cardPill(GameObject& parent, const char* name, Color color) {
    return sprite(
        parent,
        {.name = name, .at = {0.0f, 140.0f}, .size = {230.0f, 64.0f}, .color = color, .radius = 32.0f});
}

// The whole card is its button: the caption and the pill shape of kit::button do not fit it.
game::Menu_RewardCard& rewardCard(GameObject& parent, const CardKind& kind) {
    auto& b = add<eng::ui::Button>(parent, kind.name);
    b.offset = {kind.x, 10.0f};
    b.size = {270.0f, 380.0f};
    b.color = kTile;
    b.cornerRadius = 28.0f;
    b.clickSound = kMenuClick;
    GameObject& o = b.gameObject();
    label(o, {.name = "Title",
              .key = kind.titleKey,
              .at = {0.0f, -145.0f},
              .size = {250.0f, 64.0f},
              .shrinkToFit = true});
    cardPicture(o, kind.type);
    label(o, {.name = "LevelCaption",
              .key = "level",
              .at = {0.0f, 30.0f},
              .size = {250.0f, 30.0f},
              .fontSize = 22.0f,
              .color = kHintText});
    auto& levelText =
        label(o, {.name = "Level", .at = {0.0f, 68.0f}, .size = {250.0f, 50.0f}, .fontSize = 46.0f});

    auto& tag = cardPill(o, "Price", kGo);
    sprite(tag.gameObject(),
           {.name = "Coin", .at = {-70.0f, 0.0f}, .size = {40.0f, 40.0f}, .color = kGold, .radius = 20.0f});
    auto& cost = label(
        tag.gameObject(),
        {.name = "Cost", .at = {20.0f, 0.0f}, .size = {150.0f, 56.0f}, .fontSize = 34.0f, .color = kWhite});
    // Short of coins: the price stays in sight, dimmed, beside the free way to the level.
    auto& badge = cardPill(o, "Video", kAccent);
    GameObject& offer = panel(badge.gameObject(), {.name = "Offer"}).gameObject();
    sprite(offer, {.name = "Coin",
                   .at = {-92.0f, 0.0f},
                   .size = {26.0f, 26.0f},
                   .color = kDimmedGold,
                   .radius = 13.0f});
    auto& videoCost = label(offer, {.name = "Cost",
                                    .at = {-51.0f, 0.0f},
                                    .size = {50.0f, 40.0f},
                                    .fontSize = 22.0f,
                                    .color = kDimmedWhite,
                                    .shrinkToFit = true});
    label(offer, {.name = "Watch",
                  .key = "watch_video",
                  .at = {44.0f, 0.0f},
                  .size = {126.0f, 56.0f},
                  .fontSize = 24.0f,
                  .color = kWhite,
                  .shrinkToFit = true});
    auto& noVideo = label(badge.gameObject(), {.name = "NoVideo",
                                               .key = "no_video",
                                               .size = {206.0f, 56.0f},
                                               .fontSize = 24.0f,
                                               .color = kWhite,
                                               .shrinkToFit = true});
    auto& max = cardPill(o, "Max", kMuted);
    caption(max.gameObject(), {.key = "max", .fontSize = 32.0f});

    auto& pop = quietTween<eng::ui::TweenScale>(o);
    pop.from = glm::vec2(0.85f);
    pop.to = glm::vec2(1.0f);
    pop.duration = 0.25f;
    pop.curve = eng::ui::Curve::Custom;
    pop.customCurve = {0.0f, 0.8f, 1.08f, 1.02f, 1.0f};
    pop.ignoreTimeScale = true; // the options and cards also open from the pause

    auto& card = o.addComponent<game::Menu_RewardCard>();
    card.en_CardType = kind.type;
    card.l_Level = &levelText;
    card.l_CoinsCost = &cost;
    card.m_CoinsCost = &tag.gameObject();
    card.m_Reward = &badge.gameObject();
    card.m_VideoOffer = &offer;
    card.l_VideoCost = &videoCost;
    card.m_NoVideo = &noVideo.gameObject();
    card.m_MaxLevel = &max.gameObject();
    return card;
}

} // namespace

// The three upgrade cards: boost time, start speed and jump force, each for saved coins or a video.
GameObject& buildUpgrades(PanelContext& s) {
    GameObject& p = modalPanel(
        s.root,
        {.name = "Upgrades", .depth = kSubPanelDepth, .cardAt = {0.0f, -5.0f}, .cardSize = {920.0f, 610.0f}});
    label(p, {.name = "Title",
              .key = "upgrades",
              .at = {0.0f, -255.0f},
              .size = {800.0f, 70.0f},
              .fontSize = 56.0f});
    auto& cards = p.addComponent<game::Menu_CardsPanel>();
    const CardKind kinds[] = {
        {"Boost", Type::CARD_BOOST, "boost_time", -295.0f},
        {"Speed", Type::CARD_START_SPEED, "start_speed", 0.0f},
        {"Jump", Type::CARD_START_JUMP, "jump_force", 295.0f},
    };
    for (const auto& kind : kinds) {
        game::Menu_RewardCard& c = rewardCard(p, kind);
        c.m_CardsPanel = &cards;
        cards.m_RewardCards.emplace_back(&c);
    }
    closeButton(s, p, {0.0f, 255.0f});
    p.setActive(false);
    return p;
}

} // namespace content::panels
