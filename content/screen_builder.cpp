// buildGameBar: the screen's root with the panel orchestrator and the Back key, every panel built in
// one fixed order (the order the Back key tries them in), and the links between the panels.
#include "content/game_bar.h"
#include "content/panels/panels.h"

#include "platform/ui/widget.h"
#include "run/level_handler.h"

namespace content {

const char* const kWebsite = BOOSTRUN_WEBSITE;

game::GameBarManager& buildGameBar(eng::Scene& scene, const std::vector<VehicleEntry>& vehicles,
                                   std::string_view website) {
    using namespace panels;
    eng::Scene::BuildBatch batch(scene);
    eng::GameObject& root = scene.createObject("GameBar");
    auto& ui = root.addComponent<eng::ui::UiRoot>();
    ui.depth = 100; // over the world, under the advert overlay
    // The widest cards (940 units) and the top corners' buttons beside the coin counter need this much
    // across: a window narrower than 4:3 shows the screens smaller rather than overlapped.
    ui.minimumWidth = 960.0f;
    auto& bar = root.addComponent<game::GameBarManager>();
    auto& back = root.addComponent<game::Menu_BackKey>();
    PanelContext s{
        .scene = scene, .root = root, .bar = bar, .back = back, .vehicles = vehicles, .website = website};

    eng::GameObject& acceleration = buildHud(s);
    eng::GameObject& menu = buildMainMenu(s, acceleration);
    // Back from the side screens first; their entries are added as they are built.
    eng::GameObject& helpPages = buildHelpPages(s);
    eng::GameObject& options = buildOptions(s, helpPages);
    eng::GameObject& market = buildMarket(s);
    eng::GameObject& upgrades = buildUpgrades(s);
    s.upgrades = &upgrades;
    linkMainMenu(s, menu,
                 {.helpPages = helpPages, .options = options, .market = market, .upgrades = upgrades});
    buildPause(s, options);
    buildHelp(s);
    bar.m_HudResultsWin = &buildResults(s, "ResultsWin", ResultsKind::Win);
    bar.m_HudResultsRecovery = &buildResults(s, "ResultsRecovery", ResultsKind::Recovery);
    bar.m_HudResultsRestart = &buildResults(s, "ResultsRestart", ResultsKind::Restart);
    buildTips(s);
    buildFader(s);
    // During a run, Back opens the pause through the HUD's menu button.
    if (eng::GameObject* hudButton = bar.m_HudMenuBotton.get()) {
        back.m_Entries.push_back({hudButton, hudButton->getComponent<eng::ui::Button>()});
        back.m_PauseButton = hudButton->getComponent<eng::ui::Button>();
    }
    back.m_RunInProgress = [] {
        using State = game::enumLevelHandlerState;
        const game::LevelHandler* level = game::LevelHandler::instace;
        if (!level)
            return false;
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
        eng::GameObject& layer = root.transform().child(i)->gameObject();
        if (&layer != bar.m_ScreenFader.get() && layer.name() != "Tips")
            bar.m_VisitLayers.emplace_back(&layer);
    }
    return bar;
}

} // namespace content
