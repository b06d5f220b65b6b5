// The three results panels of a run (a win, a failed run that may continue, a failed run that starts
// over): the level's name, the run's numbers and where its coins came from, the launch rating and
// praise of a win, the reward video and the way on.
// Tested through tests/content/screens_test.cpp (a win's rating, praise, distance and record, the video
// total against what a watched video banks, one continue then only a restart), tests/content/run_end_test.cpp
// (the run's coins on the panel however the run ends) and tests/content/screens_gl_test.cpp.
#include "content/panels/panels.h"
#include "content/ui_kit.h"

#include "platform/ui/tween.h"
#include "run/menu_results_buttons.h"
#include "ui/menu_results_panel.h"

namespace content::panels {

namespace {

using eng::GameObject;
using namespace game::palette;
using namespace kit;

// The kick rating as a ribbon over the win card: one text per rating, popping in when the panel
// shows.
void kickBanner(GameObject& panelObject) {
    GameObject& root = panelObject.scene().createObject("KickBanner", &panelObject.transform());
    auto& kick = root.addComponent<game::Menu_KickPower>();
    auto& ribbon = sprite(root, {.name = "Ribbon",
                                 .at = {0.0f, -300.0f},
                                 .size = {420.0f, 64.0f},
                                 .color = kAccent,
                                 .radius = 32.0f});
    auto& banner = label(ribbon.gameObject(),
                         {.name = "Banner", .size = {420.0f, 64.0f}, .fontSize = 40.0f, .color = kWhite});
    auto& fade = quietTween<eng::ui::TweenColor>(banner.gameObject());
    fade.from = {1.0f, 1.0f, 1.0f, 0.0f};
    fade.to = kWhite;
    fade.duration = 0.3f;
    auto& pop = quietTween<eng::ui::TweenScale>(banner.gameObject());
    // Grows into its ribbon rather than shrinking onto it, so it never reaches the tip above the ribbon.
    pop.from = glm::vec3(0.6f);
    pop.to = glm::vec3(1.0f);
    pop.duration = 0.35f;
    pop.curve = eng::ui::Curve::EaseOut;
    kick.m_Results = &banner.gameObject();
    // In the order of enumKickResult.
    for (const char* key : {"kick_the_best", "kick_good", "kick_early", "kick_late", "kick_none"})
        kick.m_KickResult.push_back(
            &label(banner.gameObject(),
                   {.name = key, .key = key, .size = {420.0f, 64.0f}, .fontSize = 40.0f, .color = kWhite})
                 .gameObject());
    eng::Handle<game::Menu_KickPower> handle(&kick);
    root.addComponent<OnShown>().action = [handle] {
        if (game::Menu_KickPower* k = handle.get())
            k->ResetKickPower();
    };
}

// One line of where the run's coins came from: the source on the left, its coins on the right.
eng::ui::Label& coinLine(GameObject& panelObject, const char* key, glm::vec2 at) {
    const glm::vec2 size{260.0f, 28.0f};
    auto& area = add<eng::ui::Widget>(panelObject, key);
    area.offset = at;
    area.size = size;
    GameObject& line = area.gameObject();
    label(line, {.name = "Caption",
                 .key = key,
                 .size = size,
                 .fontSize = 22.0f,
                 .color = kHintText,
                 .align = eng::ui::TextAlign::Left});
    // A coin after the figure: on Easy and Hard the distance line pays more or fewer coins than the
    // metres the Distance tile shows, and must not read as metres.
    constexpr float kCoin = 18.0f;
    sprite(line, {.name = "Coin",
                  .at = {0.5f * (size.x - kCoin), 0.0f},
                  .size = {kCoin, kCoin},
                  .color = kGold,
                  .radius = 0.5f * kCoin});
    return label(line, {.name = "Value",
                        .at = {-0.5f * (kCoin + 6.0f), 0.0f},
                        .size = {size.x - kCoin - 6.0f, size.y},
                        .fontSize = 24.0f,
                        .color = kNavy,
                        .align = eng::ui::TextAlign::Right});
}

} // namespace

GameObject& buildResults(PanelContext& s, const char* name, ResultsKind kind) {
    GameObject& p = panel(s.root, {.name = name, .depth = kModalDepth}).gameObject();
    auto& results = p.addComponent<game::Menu_HudResultsPanel>();
    backdrop(p);
    card(p, {.size = {660.0f, 600.0f}});
    // A win's title praises the run by its distance; it is set when the panel shows.
    const char* title = kind == ResultsKind::Win        ? "praise_run"
                        : kind == ResultsKind::Recovery ? "results_recovery"
                                                        : "results_restart";
    auto& titleLabel = label(p, {.name = "Title",
                                 .key = title,
                                 .at = {0.0f, -220.0f},
                                 .size = {560.0f, 70.0f},
                                 .fontSize = 58.0f,
                                 .color = kind == ResultsKind::Win ? kAccent : kNavy});
    if (kind == ResultsKind::Win)
        results.sPraise = &titleLabel;
    results.sLevelName = &label(p, {.name = "LevelName",
                                    .at = {0.0f, -170.0f},
                                    .size = {560.0f, 32.0f},
                                    .fontSize = 26.0f,
                                    .color = kHintText});

    const glm::vec2 tile{280.0f, 90.0f};
    results.sCurentScores =
        &statTile(p, {.name = "Distance", .key = "distance", .at = {-150.0f, -105.0f}, .size = tile});
    results.sTopRecords =
        &statTile(p, {.name = "Best", .key = "best", .at = {150.0f, -105.0f}, .size = tile});
    results.sCurentCoins =
        &statTile(p, {.name = "Coins", .key = "coins", .at = {-150.0f, -5.0f}, .size = tile});
    results.sTotalLevel =
        &statTile(p, {.name = "Level", .key = "runs_won", .at = {150.0f, -5.0f}, .size = tile});
    // Under the Coins tile, what makes it up: in the order of game::CoinSource.
    const char* sources[game::kCoinSourceCount] = {"distance", "record_bonus", "walls", "pickups"};
    for (std::size_t i = 0; i < game::kCoinSourceCount; ++i)
        results.sCoinsBy[i] =
            &coinLine(p, sources[i], {i % 2 == 0 ? -150.0f : 150.0f, i < 2 ? 62.0f : 90.0f});
    if (kind == ResultsKind::Win)
        kickBanner(p);

    // Closing banks a won run (or drops a failed one) and goes back to the main menu.
    auto& close = button(p, {.name = "TopClose",
                             .text = "X",
                             .at = {290.0f, -260.0f},
                             .size = {76.0f, 76.0f},
                             .color = kMuted,
                             .fontSize = 34.0f});
    auto& exit = close.gameObject().addComponent<game::Menu_NextLevel>();
    exit.ClosePanel_1 = &p;
    exit.b_ExitToMainMenu = true;
    results.m_TopClose = &close.gameObject();
    s.back.m_Entries.push_back({&p, &close}); // Back does what X does

    const char* leadKey = kind == ResultsKind::Win        ? "next"
                          : kind == ResultsKind::Recovery ? "continue"
                                                          : "restart";
    auto& lead = button(p, {.name = "LeadOn",
                            .key = leadKey,
                            .at = {0.0f, 252.0f},
                            .size = {380.0f, 88.0f},
                            .color = kGo,
                            .fontSize = 42.0f,
                            .mainControl = true}); // the focus moves to it once it is revealed
    eng::ui::Label& leadCaption = *lead.gameObject().getComponentInChildren<eng::ui::Label>();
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
    lead.gameObject().setActive(false);

    if (kind != ResultsKind::Restart) {
        // After a win the button shows what the player has with the video (the Coins tile says
        // what without); after a failed run a watched video continues it.
        results.b_UseRewardButton = true;
        auto& reward = button(p, {.name = "Reward",
                                  .key = kind == ResultsKind::Win ? "with_video" : "watch_video",
                                  .at = {0.0f, 160.0f},
                                  .size = {420.0f, 80.0f},
                                  .color = kAccent,
                                  .fontSize = 34.0f});
        if (kind == ResultsKind::Win) {
            auto& text = *reward.gameObject().getComponentInChildren<eng::ui::Label>();
            text.offset = {-60.0f, 0.0f};
            results.sX3_CurentCoins = &label(reward.gameObject(), {.name = "Amount",
                                                                   .at = {120.0f, 0.0f},
                                                                   .size = {150.0f, 60.0f},
                                                                   .fontSize = 36.0f,
                                                                   .color = kWhite});
        }
        auto& rewarded = reward.gameObject().addComponent<game::Menu_Rewarded>();
        rewarded.ClosePanel_1 = &p;
        rewarded.b_CoinsReward = kind == ResultsKind::Win;
        rewarded.b_RecoveryReward = kind == ResultsKind::Recovery;
        results.m_RewardButton = &reward.gameObject();
    }
    p.setActive(false);
    return p;
}

} // namespace content::panels
