// The builders of the game bar's panels, one file each, and what they share: the build's context,
// the drawing order of the top-level panels, and the buttons that open and close them.
#pragma once

#include "content/level_data.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "run/menu_navigation.h"
#include "ui/game_bar_manager.h"
#include "ui/menu_back_key.h"

#include <functional>
#include <vector>

namespace content::panels {

// The band of the run's words, the hint line or a tip (one at a time): low over the road, between
// the boost gauge and the banner, clear of the sky the car flies through. Its centre is measured up
// from the bottom edge of the screen.
inline constexpr glm::vec2 kRunWordsAt{0.0f, -86.0f};
inline constexpr glm::vec2 kRunWordsSize{900.0f, 64.0f};

// What every panel builder hangs its panel on and registers it with.
struct PanelContext {
    eng::Scene& scene;
    eng::GameObject& root;
    game::GameBarManager& bar;
    game::Menu_BackKey& back;
    const std::vector<VehicleEntry>& vehicles;
    std::string_view website = {};       // the menu's web button opens it; none without one
    eng::GameObject* upgrades = nullptr; // set once the upgrades panel is built; its tip follows it
};

// Drawing order of the top-level panels, back to front.
enum Depth : int {
    kAccelerationDepth = 0,
    kHudDepth = 1,
    kGaugeDepth = 2,
    kPopupDepth = 3,
    kRecordDepth = 4, // under every panel: a pause or the results cover a pop-up still fading
    kHudButtonDepth = 5,
    kTapDepth = 6,
    kMenuDepth = 7,
    kSubPanelDepth = 8,
    kModalDepth = 9,
    kTipDepth = 10, // over the panels a tip talks about, never taking their pointers
    kFaderDepth = 20,
};

// Runs its action each time its object comes on screen: the binding of a UI event of the scene.
class OnShown : public eng::Component {
public:
    std::function<void()> action;
    std::function<void()> hidden; // when the object goes off screen again
    void onEnable() override {
        if (action)
            action();
    }
    void onDisable() override {
        if (hidden)
            hidden();
    }
};

// What a click on an opening button does: shows `open`, hides `close`, and remembers `close` in the
// back-stack slot `remember` (none empties the back-stack).
struct OpenDef {
    eng::GameObject* open = nullptr;
    eng::GameObject* close = nullptr;
    game::enumOpenPanel kind = game::enumOpenPanel::PANEL_SELECT_DEFAULT;
    game::enumMemoryPanel remember = game::enumMemoryPanel::PANEL_MEMORY_LEVEL_NONE;
};
game::Menu_OpenPanel& opener(eng::GameObject& buttonObject, const OpenDef& def);

// The Back button of a side panel, at `at` on it: closes it and brings back what it covered; the
// Back key presses it while the panel shows.
eng::ui::Button& closeButton(PanelContext& s, eng::GameObject& panelObject, glm::vec2 at);

// The run's HUD: the press-and-hold area, coin counter, boost hint, menu button, tap prompt, boost
// gauge, coin pop-ups and the new record. Returns the press-and-hold area.
eng::GameObject& buildHud(PanelContext& s);
// The main menu's card with its title, records and Play; its side buttons come with linkMainMenu
// once the side panels exist.
eng::GameObject& buildMainMenu(PanelContext& s, eng::GameObject& acceleration);
struct MenuSides {
    eng::GameObject& helpPages;
    eng::GameObject& options;
    eng::GameObject& market;
    eng::GameObject& upgrades;
};
void linkMainMenu(PanelContext& s, eng::GameObject& menu, const MenuSides& sides);

eng::GameObject& buildHelpPages(PanelContext& s);
eng::GameObject& buildHelp(PanelContext& s);
eng::GameObject& buildOptions(PanelContext& s, eng::GameObject& helpPages);
eng::GameObject& buildMarket(PanelContext& s);
eng::GameObject& buildUpgrades(PanelContext& s);
eng::GameObject& buildPause(PanelContext& s, eng::GameObject& options);

enum class ResultsKind { Win, Recovery, Restart };
eng::GameObject& buildResults(PanelContext& s, const char* name, ResultsKind kind);

void buildTips(PanelContext& s);
void buildFader(PanelContext& s);

} // namespace content::panels
