// The run's HUD: the press-and-hold area, the coin counter and the level's name, the boost hint, the menu
// button, the tap prompt, the boost gauge, the coin pop-ups (with the coins that fly from them to the
// pill) and the new-record pop-up.
// Tested through tests/content/screens_test.cpp (Play shows the HUD, Escape pauses, the hint comes for each
// run-up), tests/content/screens_gl_test.cpp (the coins, the pause button, the gauge and the pop-ups drawn),
// tests/content/input_paths_test.cpp (no layer covers the hold area, by mouse, keys or gamepad) and
// tests/content/hud_coin_flight_test.cpp (paid coins fly to the pill and pop it).
#include "content/panels/panels.h"
#include "content/ui_kit.h"

#include "platform/ui/progress_bar.h"
#include "platform/ui/tween.h"
#include "ui/menu_coin_flight.h"
#include "ui/menu_gauges.h"
#include "ui/menu_numbers.h"

#include <string>

namespace content::panels {

namespace {

using eng::GameObject;
using eng::ui::Anchor;
using namespace game::palette;
using namespace kit;

// The press-and-hold area: the whole screen under the HUD's own buttons.
GameObject& accelerationArea(PanelContext& s) {
    auto& area = add<eng::ui::Button>(s.root, "HudAcceleration");
    fillParent(area);
    area.color = {1.0f, 1.0f, 1.0f, 0.0f};
    area.cornerRadius = 0.0f;
    area.depth = kAccelerationDepth;
    area.takesActionKey = true; // Space, Enter and A press it as a finger does
    area.gameObject().addComponent<game::Menu_Acceleration>();
    area.gameObject().setActive(false);
    s.bar.m_HudAcceleration = &area.gameObject();
    return area.gameObject();
}

// The top corners: the coin pill on the left, the pause button on the right.
constexpr float kCornerMargin = 24.0f;
constexpr float kPauseSize = 96.0f;

// A fixed pool of small coins flying from the pop-ups to the pill's coin icon, which pops when they land.
constexpr int kFlyingCoins = 12; // two payments of six at once

void coinFlight(PanelContext& s, eng::ui::Sprite& coinIcon) {
    GameObject& layer = panel(s.root, {.name = "CoinFlight", .depth = kPopupDepth}).gameObject();
    auto& flight = layer.addComponent<game::Menu_CoinFlight>();
    for (int i = 0; i < kFlyingCoins; ++i)
        flight.m_Coins.emplace_back(&sprite(layer, {.name = ("Coin" + std::to_string(i)).c_str(),
                                                    .size = {28.0f, 28.0f},
                                                    .anchor = Anchor::TopLeft,
                                                    .color = kGold,
                                                    .radius = 14.0f}));
    auto& pop = quietTween<eng::ui::TweenScale>(coinIcon.gameObject());
    pop.from = glm::vec2(1.0f);
    pop.to = glm::vec2(1.35f);
    pop.duration = 0.15f;
    pop.curve = eng::ui::Curve::Custom;
    pop.customCurve = {0.0f, 1.0f, 0.0f}; // up and back
    pop.ignoreTimeScale = true;
    flight.m_Target = &coinIcon;
    flight.m_Pop = &pop;
    s.bar.m_CoinFlight = &layer;
}

// The run's coins in a pill in the top left corner, and the level's name under it.
void coinCounter(PanelContext& s) {
    GameObject& regular = panel(s.root, {.name = "HudDataRegular", .depth = kHudDepth}).gameObject();
    GameObject& coins = sprite(regular, {.name = "CoinPill",
                                         .at = {kCornerMargin, 20.0f},
                                         .size = {250.0f, 68.0f},
                                         .anchor = Anchor::TopLeft,
                                         .pivot = {0.0f, 0.0f},
                                         .color = kNavySoft,
                                         .radius = 34.0f})
                            .gameObject();
    auto& coinIcon = sprite(coins, {.name = "Coin",
                                    .at = {12.0f, 0.0f},
                                    .size = {48.0f, 48.0f},
                                    .anchor = Anchor::Left,
                                    .pivot = {0.0f, 0.5f},
                                    .color = kGold,
                                    .radius = 24.0f});
    coinFlight(s, coinIcon);
    s.bar.sCurentCoins = &label(coins, {.name = "Value",
                                        .at = {32.0f, 0.0f},
                                        .size = {170.0f, 56.0f},
                                        .fontSize = 36.0f,
                                        .color = kWhite,
                                        .align = eng::ui::TextAlign::Left});
    // Under the pill, the level's name.
    s.bar.s_LevelName =
        &label(regular, {.name = "LevelName",
                         .at = {226.0f, 110.0f}, // its centre: the text starts at the pill's edge
                         .size = {400.0f, 34.0f},
                         .anchor = Anchor::TopLeft,
                         .fontSize = 26.0f,
                         .color = kWhite,
                         .align = eng::ui::TextAlign::Left,
                         .effect = eng::ui::TextEffect::Shadow});
    regular.setActive(false);
    s.bar.m_HudDataRegular = &regular;
}

// The hint to hold for boost, shown before the first press of a run, in the band of the run's words
// (a tip there hides it while it shows).
void boostHint(PanelContext& s) {
    GameObject& hide = panel(s.root, {.name = "HudDataHide", .depth = kHudDepth}).gameObject();
    auto& hint = label(hide, {.name = "Hint",
                              .key = "hold_to_boost",
                              .at = kRunWordsAt,
                              .size = kRunWordsSize,
                              .anchor = Anchor::Bottom,
                              .fontSize = 28.0f,
                              .color = kWhite,
                              .wrap = true, // some languages need two lines
                              .shrinkToFit = true,
                              .effect = eng::ui::TextEffect::Shadow});
    s.bar.m_RunHint = &hint.gameObject();
    hide.setActive(false);
    s.bar.m_HudDataHide = &hide;
}

void hudMenuButton(PanelContext& s) {
    auto& menuButton = button(s.root, {.name = "HudMenuButton",
                                       .text = "II",
                                       .at = {-kCornerMargin, 20.0f},
                                       .size = {kPauseSize, kPauseSize},
                                       .anchor = Anchor::TopRight,
                                       .pivot = {1.0f, 0.0f},
                                       .color = kNavySoft,
                                       .fontSize = 40.0f,
                                       .depth = kHudButtonDepth});
    menuButton.gameObject().setActive(false);
    s.bar.m_HudMenuBotton = &menuButton.gameObject();
}

// Shown instead of the main menu when the player comes straight from a results panel.
void tapToPlay(PanelContext& s, GameObject& acceleration) {
    auto& tap = add<eng::ui::Button>(s.root, "TapToPlayLight");
    fillParent(tap);
    tap.color = {kNavy.r, kNavy.g, kNavy.b, 0.25f};
    tap.depth = kTapDepth;
    tap.mainControl = true;
    auto& tapText = label(tap.gameObject(), {.name = "Label",
                                             .key = "tap_to_play",
                                             .at = {0.0f, 40.0f},
                                             .size = {700.0f, 90.0f},
                                             .fontSize = 72.0f,
                                             .color = kWhite,
                                             .effect = eng::ui::TextEffect::Outline,
                                             .effectColor = kNavy});
    auto& pulse = tapText.gameObject().addComponent<eng::ui::TweenScale>();
    pulse.from = glm::vec2(1.0f);
    pulse.to = glm::vec2(1.08f);
    pulse.duration = 0.6f;
    pulse.curve = eng::ui::Curve::EaseInOut;
    pulse.style = eng::ui::TweenStyle::PingPong;
    auto& play = tap.gameObject().addComponent<game::Menu_Play>();
    play.ClosePanel_1 = &tap.gameObject();
    play.OpenPanel_1 = &acceleration;
    tap.gameObject().setActive(false);
    s.bar.m_TapToPlayLight = &tap.gameObject();
}

// The boost gauge, low in the middle above the banner.
void boostGauge(PanelContext& s) {
    GameObject& boost = panel(s.root, {.name = "Boost", .depth = kGaugeDepth}).gameObject();
    GameObject& frame = sprite(boost, {.name = "Frame",
                                       .at = {0.0f, -130.0f},
                                       .size = {560.0f, 84.0f},
                                       .anchor = Anchor::Bottom,
                                       .pivot = {0.5f, 1.0f},
                                       .color = kNavySoft,
                                       .radius = 24.0f})
                            .gameObject();
    label(frame, {.name = "Caption",
                  .key = "boost",
                  .at = {0.0f, -20.0f},
                  .size = {520.0f, 30.0f},
                  .fontSize = 24.0f,
                  .color = kGold});
    auto& gauge = add<eng::ui::ProgressBar>(frame, "Bar");
    gauge.offset = {0.0f, 14.0f};
    gauge.size = {520.0f, 30.0f};
    gauge.cornerRadius = 15.0f;
    gauge.backgroundColor = {1.0f, 1.0f, 1.0f, 0.18f};
    gauge.foregroundColor = kAccent;
    boost.addComponent<game::Menu_TimeBar>().m_ProgressBar = &gauge;
    boost.setActive(false);
    s.bar.m_Boost = &boost;
}

// One slot of the coin pop-up ring: it grows in and fades out.
GameObject& coinPopupSlot(GameObject& popups, const std::string& name, glm::vec2 at) {
    GameObject& slot = label(popups, {.name = name.c_str(),
                                      .at = at,
                                      .size = {300.0f, 80.0f},
                                      .fontSize = 60.0f,
                                      .color = {1.0f, 1.0f, 1.0f, 0.0f},
                                      .effect = eng::ui::TextEffect::Outline,
                                      .effectColor = {kNavy.r, kNavy.g, kNavy.b, 0.8f}})
                           .gameObject();
    auto& colour = quietTween<eng::ui::TweenColor>(slot);
    colour.from = kGold;
    colour.to = {kGold.r, kGold.g, kGold.b, 0.0f};
    colour.delay = 0.4f;
    colour.duration = 0.6f;
    colour.curve = eng::ui::Curve::EaseIn;
    auto& grow = quietTween<eng::ui::TweenScale>(slot);
    grow.from = glm::vec2(0.5f);
    grow.to = glm::vec2(1.15f);
    grow.duration = 0.3f;
    grow.curve = eng::ui::Curve::EaseOut;
    return slot;
}

void coinPopups(PanelContext& s) {
    GameObject& popups = panel(s.root, {.name = "PopUps", .depth = kPopupDepth}).gameObject();
    auto& ring = popups.addComponent<game::Menu_RewardNumber>();
    const glm::vec2 places[] = {{-230.0f, -20.0f}, {210.0f, -60.0f}, {-70.0f, 40.0f}, {270.0f, 30.0f}};
    int i = 0;
    for (const glm::vec2 at : places)
        ring.m_RewardNum.emplace_back(&coinPopupSlot(popups, "Slot" + std::to_string(i++), at));
    s.bar.m_PopUpNumber = &popups;
}

// The new-record pop-up: the score bursts in, stays a moment, fades, then hides itself.
void newRecordPopup(PanelContext& s) {
    GameObject& record = panel(s.root, {.name = "NewRecord", .depth = kRecordDepth}).gameObject();
    auto& popup = record.addComponent<game::Menu_PopupNumber>();
    label(record, {.name = "Caption",
                   .key = "new_record",
                   .at = {0.0f, -190.0f},
                   .size = {800.0f, 60.0f},
                   .fontSize = 48.0f,
                   .color = kWhite,
                   .effect = eng::ui::TextEffect::Outline,
                   .effectColor = kNavy});
    GameObject& number = label(record, {.name = "Number",
                                        .at = {0.0f, -110.0f},
                                        .size = {600.0f, 110.0f},
                                        .fontSize = 100.0f,
                                        .color = kGold,
                                        .effect = eng::ui::TextEffect::Outline,
                                        .effectColor = kNavy})
                             .gameObject();
    auto& numberFade = quietTween<eng::ui::TweenColor>(number);
    numberFade.from = kGold;
    numberFade.to = {kGold.r, kGold.g, kGold.b, 0.0f};
    numberFade.delay = 1.6f;
    numberFade.duration = 0.5f;
    numberFade.ignoreTimeScale = true;
    numberFade.onFinished.add([handle = eng::Handle<game::Menu_PopupNumber>(&popup)] {
        if (handle)
            handle->HidePopupNumber();
    });
    auto& burst = quietTween<eng::ui::TweenScale>(number);
    burst.from = glm::vec2(0.3f);
    burst.to = glm::vec2(1.0f);
    burst.duration = 0.4f;
    burst.curve = eng::ui::Curve::Custom;
    burst.customCurve = {0.0f, 0.7f, 1.15f, 1.05f, 1.0f};
    burst.ignoreTimeScale = true;
    popup.m_ResultsNum = &number;
    record.setActive(false);
    s.bar.m_NewRecords = &record;
}

} // namespace

GameObject& buildHud(PanelContext& s) {
    GameObject& acceleration = accelerationArea(s);
    coinCounter(s);
    boostHint(s);
    hudMenuButton(s);
    tapToPlay(s, acceleration);
    boostGauge(s);
    coinPopups(s);
    newRecordPopup(s);
    return acceleration;
}

} // namespace content::panels
