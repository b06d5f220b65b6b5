// One-time tips: a banner under the top of the screen that fades away by itself, brought once by the
// first run-up, the first flight, the first result and the first visit to the upgrades.
// Tested by tests/content/help_screens_test.cpp (a first run's tips come once, one at a time, and are kept
// with the run's save; the upgrades tip over the title until the card closes; none with the help tips off).
#include "content/panels/panels.h"
#include "content/ui_kit.h"

#include "core/game_parameter.h"
#include "platform/ui/tween.h"
#include "ui/menu_help.h"

namespace content::panels {

namespace {

using eng::GameObject;
using eng::Scene;
using namespace game::palette;
using namespace kit;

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
constexpr TipPlace kResultsTip{
    .top = 107.0f, .size = {480.0f, 66.0f}, .fontSize = 24.0f, .leavesWithCard = true};
// The upgrades card's title, above the three upgrade cards.
constexpr TipPlace kUpgradesTip{
    .top = 72.0f, .size = {760.0f, 66.0f}, .fontSize = 24.0f, .leavesWithCard = true};

// One tip: which of the game's tips it is, its banner's object name and text, and where it lies.
struct TipDef {
    game::enum_Helpful which;
    const char* name;
    const char* key;
    TipPlace place;
};

GameObject& tipBanner(Scene& scene, GameObject& parent, const TipDef& tip) {
    // One tip at a time: a new one takes the place of one still fading.
    for (std::size_t i = 0; i < parent.transform().childCount(); ++i)
        scene.destroy(parent.transform().child(i)->gameObject());
    Scene::BuildBatch batch(scene);
    const TipPlace& place = tip.place;
    GameObject& pill = sprite(parent, {.name = tip.name,
                                       .at = {0.0f, place.top + place.size.y * 0.5f},
                                       .size = place.size,
                                       .anchor = eng::ui::Anchor::Top,
                                       .color = kNavySoft,
                                       .radius = 24.0f})
                           .gameObject();
    label(pill, {.name = "Text",
                 .key = tip.key,
                 .size = place.size - glm::vec2(40.0f, 8.0f),
                 .fontSize = place.fontSize,
                 .color = kWhite,
                 .wrap = true,
                 .shrinkToFit = true}); // longer languages still fit the banner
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
void tipWhenShown(GameObject& shownOn, GameObject& tips, const TipDef& tip) {
    auto& helpful = shownOn.addComponent<game::Menu_Helpful>();
    helpful.m_HelpfulParent = &tips;
    helpful.en_Helpful = tip.which;
    helpful.m_HelpfulTemplate.resize(static_cast<std::size_t>(tip.which) + 1);
    helpful.m_HelpfulTemplate.back() = [tip](Scene& scene, GameObject& parent) -> GameObject& {
        return tipBanner(scene, parent, tip);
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
            tipWhenShown(*entry.shownOn, tips, entry.tip);
}

} // namespace content::panels
