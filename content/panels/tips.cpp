// One-time tips: a banner that fades away by itself, brought once by the first run-up, the first
// flight, the first result and the first visit to the upgrades.
// Tested by tests/content/help_screens_test.cpp (a first run's tips come once, one at a time, and are kept
// with the run's save; none with the help tips off) and tests/content/screens_test.cpp (no tip covers
// what it talks about, nor shows with another or with the hint line).
#include "content/panels/panels.h"
#include "content/ui_kit.h"

#include "core/game_parameter.h"
#include "platform/ui/tween.h"
#include "ui/menu_help.h"

#include <algorithm>

namespace content::panels {

namespace {

using eng::GameObject;
using eng::Scene;
using namespace game::palette;
using namespace kit;

// Where a tip's banner lies, clear of what it talks about: the run's tips in the band of the run's
// words, low over the road (the hint line gives way while they show); the results tip under the
// card, above the advert banner; the upgrades tip above the card. None covers a title, a tile or a
// card's heading.
struct TipPlace {
    eng::ui::Anchor anchor = eng::ui::Anchor::Bottom;
    glm::vec2 at = kRunWordsAt; // the banner's centre from the anchor
    glm::vec2 size = kRunWordsSize;
    float fontSize = 26.0f;
    bool leavesWithCard = false; // goes when its card closes, not over the next screen's hint line
};
constexpr TipPlace kRunTip{};
// Above the results card's ribbon (its top 332 above the centre), the one free band of that screen:
// under the card lies the banner.
constexpr TipPlace kResultsTip{.anchor = eng::ui::Anchor::Top,
                               .at = {0.0f, 14.0f},
                               .size = {900.0f, 26.0f},
                               .fontSize = 20.0f,
                               .leavesWithCard = true};
// Above the upgrades card, whose top is 50 below the top of the screen.
constexpr TipPlace kUpgradesTip{.anchor = eng::ui::Anchor::Top,
                                .at = {0.0f, 26.0f},
                                .size = {900.0f, 40.0f},
                                .fontSize = 22.0f,
                                .leavesWithCard = true};

// One tip: which of the game's tips it is, its banner's object name and text, and where it lies.
struct TipDef {
    game::enum_Helpful which;
    const char* name;
    const char* key;
    TipPlace place;
};

GameObject& tipBanner(Scene& scene, GameObject& parent, const TipDef& tip,
                      eng::Handle<game::GameBarManager> bar) {
    // One tip at a time: a new one takes the place of one still fading.
    for (std::size_t i = 0; i < parent.transform().childCount(); ++i)
        scene.destroy(parent.transform().child(i)->gameObject());
    Scene::BuildBatch batch(scene);
    const TipPlace& place = tip.place;
    GameObject& pill = sprite(parent, {.name = tip.name,
                                       .at = place.at,
                                       .size = place.size,
                                       .anchor = place.anchor,
                                       .color = kNavySoft,
                                       .radius = std::min(24.0f, place.size.y * 0.5f)})
                           .gameObject();
    label(pill, {.name = "Text",
                 .key = tip.key,
                 .size = place.size - glm::vec2(40.0f, 4.0f),
                 .fontSize = place.fontSize,
                 .color = kWhite,
                 .wrap = true,
                 .shrinkToFit = true}); // longer languages still fit the banner
    // One line of words at a time: the run's hint waits while the tip shows.
    const auto tell = [bar](bool on) {
        return [bar, on] {
            if (game::GameBarManager* b = bar.get())
                b->SetTipShown(on);
        };
    };
    auto& shown = pill.addComponent<OnShown>();
    shown.action = tell(true);
    shown.hidden = tell(false);
    auto& fade = pill.addComponent<eng::ui::TweenAlpha>();
    fade.from = 1.0f;
    fade.to = 0.0f;
    fade.delay = 4.5f;
    fade.duration = 0.6f;
    fade.ignoreTimeScale = true; // a tip on the pause or the results still goes
    fade.onFinished.add([&scene, handle = eng::Handle<GameObject>(&pill)] {
        if (GameObject* o = handle.get())
            scene.destroy(*o);
    });
    return pill;
}

// The tip shows the first time `shownOn` comes on screen while help tips are on.
void tipWhenShown(GameObject& shownOn, GameObject& tips, const TipDef& tip, game::GameBarManager& bar) {
    auto& helpful = shownOn.addComponent<game::Menu_Helpful>();
    helpful.m_HelpfulParent = &tips;
    helpful.en_Helpful = tip.which;
    helpful.m_HelpfulTemplate.resize(static_cast<std::size_t>(tip.which) + 1);
    helpful.m_HelpfulTemplate.back() = [tip, bar = eng::Handle<game::GameBarManager>(&bar)](
                                           Scene& scene, GameObject& parent) -> GameObject& {
        return tipBanner(scene, parent, tip, bar);
    };
    auto& shown = shownOn.addComponent<OnShown>();
    shown.action = [handle = eng::Handle<game::Menu_Helpful>(&helpful)] {
        const game::GameParameter* state = game::GameParameter::instace;
        if (game::Menu_Helpful* h = handle.get(); h && state && state->isHelpful)
            h->SetHelpful();
    };
    if (tip.place.leavesWithCard)
        shown.hidden = [&scene = shownOn.scene(), parent = eng::Handle<GameObject>(&tips), name = tip.name] {
            if (GameObject* p = parent.get())
                for (std::size_t i = 0; i < p->transform().childCount(); ++i)
                    if (GameObject& banner = p->transform().child(i)->gameObject(); banner.name() == name)
                        scene.destroy(banner);
        };
}

} // namespace

void buildTips(PanelContext& s) {
    GameObject& tips = panel(s.root, {.name = "Tips", .depth = kTipDepth}).gameObject();
    using game::enum_Helpful;
    const struct {
        GameObject* shownOn;
        TipDef tip;
    } all[] = {
        {s.bar.m_HudDataHide.get(), {enum_Helpful::HELPFUL_01, "TipRunUp", "tip_run_up", kRunTip}},
        {s.bar.m_Boost.get(), {enum_Helpful::HELPFUL_02, "TipFlight", "tip_flight", kRunTip}},
        {s.bar.m_HudResultsWin.get(), {enum_Helpful::HELPFUL_03, "TipResult", "tip_result", kResultsTip}},
        {s.upgrades, {enum_Helpful::HELPFUL_04, "TipUpgrades", "tip_upgrades", kUpgradesTip}},
    };
    for (const auto& entry : all)
        if (entry.shownOn)
            tipWhenShown(*entry.shownOn, tips, entry.tip, s.bar);
}

} // namespace content::panels
