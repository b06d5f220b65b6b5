#include "app/autoplay.h"

#include "ads/ad_overlay.h"
#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/log/log.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/widget.h"
#include "run/level_handler.h"
#include "ui/game_bar_manager.h"
#include "ui/menu_market.h"
#include "ui/menu_reward_card.h"
#include "vehicle/ufo.h"

#include <cstdio>

namespace app {
namespace {

using game::enumLevelHandlerState;

// A press lasts this many frames before its release, as a quick tap does.
constexpr std::uint64_t kTapFrames = 3;

eng::ui::Widget* widgetOf(eng::GameObject* object) {
    return object ? object->getComponent<eng::ui::Widget>() : nullptr;
}

eng::ui::Widget* childWidget(eng::GameObject* parent, const char* name) {
    if (!parent)
        return nullptr;
    eng::Transform* child = parent->transform().find(name);
    return child ? widgetOf(&child->gameObject()) : nullptr;
}

bool shown(eng::GameObject* object) {
    return object && object->activeInHierarchy();
}

glm::vec2 centre(const eng::ui::Widget& w) {
    const auto& r = w.rect();
    return {r.x + 0.5f * r.w, r.y + 0.5f * r.h};
}

// The results panel on screen, if any.
eng::GameObject* resultsPanel(game::GameBarManager& bar) {
    for (eng::GameObject* p :
         {bar.m_HudResultsWin.get(), bar.m_HudResultsRecovery.get(), bar.m_HudResultsRestart.get()})
        if (shown(p))
            return p;
    return nullptr;
}

// The upgrades panel and its cards, by the names the screen gives them.
eng::GameObject* upgradesPanel(game::GameBarManager& bar) {
    eng::Transform* panel = bar.gameObject().transform().find("Upgrades");
    return panel ? &panel->gameObject() : nullptr;
}

// The market and the entry of the next vehicle for sale, if there is one.
game::Menu_Market* marketOf(game::GameBarManager& bar) {
    eng::Transform* panel = bar.gameObject().transform().find("Market");
    return panel ? panel->gameObject().getComponent<game::Menu_Market>() : nullptr;
}

const game::Menu_Market::CarUnit* nextVehicle(game::Menu_Market* market) {
    if (!market)
        return nullptr;
    const std::size_t next = static_cast<std::size_t>(game::ProFile::str_PlayerData.i_Car) + 1;
    return next < market->m_CarUnitList.size() ? &market->m_CarUnitList[next] : nullptr;
}

// The next vehicle when `coins` buy it (more than its price).
bool vehicleAffordable(game::GameBarManager& bar, long long coins) {
    const game::Menu_Market::CarUnit* unit = nextVehicle(marketOf(bar));
    return unit && coins > unit->i_Price;
}

struct Card {
    const char* name;   // the card's object
    const char* report; // its word on the run line
};
constexpr Card kCards[] = {{"Boost", "boost"}, {"Speed", "speed"}, {"Jump", "jump"}};

game::Menu_RewardCard* cardOf(eng::GameObject* panel, const char* name) {
    if (!panel)
        return nullptr;
    eng::Transform* card = panel->transform().find(name);
    return card ? card->gameObject().getComponent<game::Menu_RewardCard>() : nullptr;
}

// The cheapest card `coins` pay for (the first of equal ones), or none.
const Card* cheapestAffordable(eng::GameObject* panel, long long coins) {
    const Card* best = nullptr;
    long long bestPrice = 0;
    for (const Card& c : kCards) {
        game::Menu_RewardCard* card = cardOf(panel, c.name);
        if (!card || card->atMaxLevel() || card->price() > coins)
            continue;
        if (!best || card->price() < bestPrice) {
            best = &c;
            bestPrice = card->price();
        }
    }
    return best;
}

} // namespace

std::string describeRun(int number, const AutoplayRun& run) {
    char line[256];
    std::snprintf(line, sizeof line, "run %d: %s, score %d, run coins %d, record %s, %.2f s, %llu frames",
                  number, run.level.c_str(), run.score, run.runCoins, run.record ? "yes" : "no", run.seconds,
                  static_cast<unsigned long long>(run.frames));
    return run.bought.empty() ? std::string(line) : std::string(line) + ", bought " + run.bought;
}

std::string describeSummary(int runs, long long totalCoins, int best, long long spent) {
    return std::to_string(runs) + " runs, total coins " + std::to_string(totalCoins) + ", best " +
           std::to_string(best) + ", spent " + std::to_string(spent);
}

AutoplayBot::AutoplayBot(eng::ScriptedInput& input, Settings settings)
    : m_input(input), m_settings(settings), m_random(settings.seed) {
    m_report = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
}

void AutoplayBot::onInput(eng::Engine& engine) {
    if (m_stage == Stage::Done)
        return;
    if (engine.time().frameCount() < m_waitUntilFrame)
        return;
    if (handleAdvert(engine))
        return;
    if (m_stage != Stage::Menu && m_stage != Stage::Leaving && m_stage != Stage::Results &&
        engine.time().time() - m_startTime > m_settings.runTimeLimit) {
        fail(engine, "run " + std::to_string(m_completed + 1) + " did not reach its results");
        return;
    }
    switch (m_stage) {
    case Stage::Menu:
        menu(engine);
        break;
    case Stage::RunUp:
    case Stage::Jumped:
    case Stage::Boosting:
    case Stage::Flying:
        runUp(engine);
        break;
    case Stage::Results:
        results(engine);
        break;
    case Stage::Leaving:
        // The results button banks the run and loads the next scene; its menu comes up there.
        if (engine.scenes().loadCount() == m_loadsBefore)
            break;
        // Reported once banked, so each line says what its run really added to the saved coins.
        m_run.runCoins = static_cast<int>(game::ProFile::str_PlayerData.iCoins - m_coinsBeforeLeadOn);
        m_coinsEarned += m_run.runCoins;
        m_report(describeRun(m_completed, m_run));
        if (m_completed < m_settings.runs) {
            m_stage = Stage::Menu;
            break;
        }
        m_report(describeSummary(m_completed, m_coinsEarned, m_best, m_spent));
        m_stage = Stage::Done;
        engine.quit();
        break;
    case Stage::Done:
        break;
    }
}

bool AutoplayBot::handleAdvert(eng::Engine& engine) {
    const eng::AdOverlay& advert = engine.ads().overlay();
    if (!advert.visible)
        return false;
    // Watch to the end when it can be closed, skip an interstitial as soon as it may be skipped.
    if (!advert.closeAllowed && !advert.skipAllowed)
        return true;
    game::AdOverlayView* view = game::AdOverlayView::instance;
    if (!view) {
        // Nothing on screen to click: Back closes an open advert.
        m_input.press(eng::Button::Back);
        m_input.atFrame(engine.time().frameCount() + 2,
                        eng::InputEvent::buttonUp(eng::Button::Back, eng::InputSource::Script));
        m_waitUntilFrame = engine.time().frameCount() + kTapFrames;
        return true;
    }
    // The advert's buttons follow the service a frame later; until the one allowed is on screen, wait
    // for it rather than press anything the game would see.
    engine.ui().layout();
    eng::ui::Widget* button = advert.closeAllowed ? static_cast<eng::ui::Widget*>(view->closeButton())
                                                  : static_cast<eng::ui::Widget*>(view->skipButton());
    tap(engine, button);
    return true;
}

bool AutoplayBot::tap(eng::Engine& engine, eng::ui::Widget* widget) {
    if (!widget || !widget->gameObject().activeInHierarchy())
        return false;
    const glm::vec2 at = centre(*widget);
    if (engine.ui().widgetAt(at) != widget)
        return false;
    // A button that has just changed what it does waits, as a player waits for a card to settle.
    if (const auto* button = dynamic_cast<const eng::ui::Button*>(widget); button && button->clicksHeld())
        return false;
    const std::uint64_t now = engine.time().frameCount();
    m_input.pointerDown(at);
    m_input.atFrame(now + kTapFrames,
                    eng::InputEvent::pointerAt(eng::InputEvent::Type::PointerUp, eng::kMousePointer, at));
    m_waitUntilFrame = now + kTapFrames + 1;
    return true;
}

void AutoplayBot::hold(eng::Engine& engine, eng::ui::Widget* widget, bool down) {
    if (down == m_holding)
        return;
    if (down) {
        if (!widget)
            return;
        engine.ui().layout();
        m_holdAt = centre(*widget);
        m_input.pointerDown(m_holdAt);
    } else {
        m_input.pointerUp(m_holdAt);
    }
    m_holding = down;
}

void AutoplayBot::menu(eng::Engine& engine) {
    game::GameBarManager* bar = game::GameBarManager::instance;
    game::LevelHandler* level = game::LevelHandler::instace;
    if (!bar || !level || level->en_LevelHandlerState != enumLevelHandlerState::LEVEL_IDLE)
        return;
    engine.ui().layout();
    // A new player sees the help card first.
    if (shown(bar->m_HudHelp.get())) {
        tap(engine, childWidget(bar->m_HudHelp.get(), "GotIt"));
        return;
    }
    if (m_shopping && shop(engine))
        return;
    eng::ui::Widget* play = nullptr;
    if (shown(bar->m_TapToPlayLight.get()))
        play = widgetOf(bar->m_TapToPlayLight.get());
    else if (shown(bar->m_TapToPlay.get()))
        play = widgetOf(bar->m_TapToPlay.get());
    if (play && linger())
        return;
    if (!tap(engine, play))
        return;
    m_run = AutoplayRun{};
    m_run.bought = std::move(m_bought);
    m_bought.clear();
    m_run.level = engine.scenes().activeScene();
    m_startTime = engine.time().time();
    m_startFrame = engine.time().frameCount();
    m_bestBefore = game::ProFile::str_PlayerData.iTopScores;
    // Jump somewhere on the ramp past the start line; each run a little differently.
    m_jumpZ = m_random.range(-12.5f, -4.0f);
    m_holdFrames = m_random.range(20, 60);
    m_stage = Stage::RunUp;
}

void AutoplayBot::runUp(eng::Engine& engine) {
    game::GameBarManager* bar = game::GameBarManager::instance;
    game::LevelHandler* level = game::LevelHandler::instace;
    game::Ufo* ufo = level ? level->m_Ufo.get() : nullptr;
    if (!bar || !level || !ufo)
        return;
    eng::ui::Widget* area = widgetOf(bar->m_HudAcceleration.get());
    const enumLevelHandlerState state = level->en_LevelHandlerState;
    if (resultsPanel(*bar)) {
        hold(engine, area, false);
        m_stage = Stage::Results;
        return;
    }
    switch (m_stage) {
    case Stage::RunUp:
        if (state == enumLevelHandlerState::LEVEL_JUMP || state == enumLevelHandlerState::LEVEL_PLAY) {
            // A spring board launched the car: get ready to boost.
            hold(engine, area, false);
            m_stage = Stage::Jumped;
            break;
        }
        if (state != enumLevelHandlerState::LEVEL_ACCELERATION)
            break;
        // Hold for a moment at the start, as a player pressing Play and keeping the finger down does,
        // then let go; a press carried over from the start never jumps.
        if (m_holdFrames > 0) {
            hold(engine, area, true);
            --m_holdFrames;
            break;
        }
        hold(engine, area, false);
        if (ufo->b_StartPoint && ufo->transform().position().z > m_jumpZ) {
            tap(engine, area);
            m_stage = Stage::Jumped;
        }
        break;
    case Stage::Jumped:
        // A boost needs a frame of flight without the hold first.
        if (state == enumLevelHandlerState::LEVEL_PLAY && level->b_BoostEnable && level->b_NotTap) {
            hold(engine, area, true);
            m_stage = Stage::Boosting;
        } else if (state == enumLevelHandlerState::LEVEL_PLAY && !ufo->b_BoostDock) {
            m_stage = Stage::Flying; // no boosters to fire
        }
        break;
    case Stage::Boosting:
        if (!level->b_BoostEnable) {
            hold(engine, area, false);
            m_stage = Stage::Flying;
        }
        break;
    default:
        break;
    }
}

bool AutoplayBot::linger() {
    if (m_lingered < m_settings.lingerFrames) {
        ++m_lingered;
        return true;
    }
    m_lingered = 0;
    return false;
}

void AutoplayBot::results(eng::Engine& engine) {
    game::GameBarManager* bar = game::GameBarManager::instance;
    game::GameParameter* state = game::GameParameter::instace;
    if (!bar || !state)
        return;
    eng::GameObject* panel = resultsPanel(*bar);
    if (!panel)
        return;
    engine.ui().layout();
    eng::ui::Widget* reward = childWidget(panel, "Reward");
    eng::ui::Widget* lead = childWidget(panel, "LeadOn");
    const bool won = panel == bar->m_HudResultsWin.get();
    eng::ui::Widget* choice =
        won && m_settings.takeVideos && reward && shown(&reward->gameObject()) ? reward : lead;
    // Coins that will cover an upgrade once this run is banked: off to the main menu, whose Upgrades
    // button leads to the cards, instead of straight into the next run.
    eng::ui::Widget* close = childWidget(panel, "TopClose");
    const long long banked =
        static_cast<long long>(game::ProFile::str_PlayerData.iCoins) + state->iCurentCoins;
    m_shopping =
        won && choice == lead && close && shown(&close->gameObject()) &&
        (vehicleAffordable(*bar, banked) || cheapestAffordable(upgradesPanel(*bar), banked) != nullptr);
    if (m_shopping)
        choice = close;
    if (!choice || !shown(&choice->gameObject()) || engine.ui().widgetAt(centre(*choice)) != choice)
        return; // the buttons are still being revealed
    if (linger())
        return;
    if (won) {
        m_run.score = state->iScores;
        m_run.record = m_run.score > m_bestBefore;
        m_run.seconds = engine.time().time() - m_startTime;
        m_run.frames = engine.time().frameCount() - m_startFrame;
    }
    m_loadsBefore = engine.scenes().loadCount();
    m_coinsBeforeLeadOn = game::ProFile::str_PlayerData.iCoins;
    if (!tap(engine, choice))
        return;
    if (!won) {
        // A failed run continues in place; its results come later.
        m_stage = Stage::Jumped;
        return;
    }
    m_stage = Stage::Leaving;
    ++m_completed;
    m_best = std::max(m_best, m_run.score);
}

bool AutoplayBot::shopVehicle(eng::Engine& engine, game::GameBarManager& bar) {
    game::Menu_Market* market = marketOf(bar);
    const game::Menu_Market::CarUnit* unit = nextVehicle(market);
    const bool inMarket = market && shown(&market->gameObject());
    if (!unit || !vehicleAffordable(bar, game::ProFile::str_PlayerData.iCoins)) {
        if (!inMarket)
            return false;
        // Bought, or nothing to buy: select the newest vehicle owned, then back to the menu.
        const auto& owned =
            market->m_CarUnitList[static_cast<std::size_t>(game::ProFile::str_PlayerData.i_Car)];
        if (game::ProFile::str_PlayerData.i_SelectCar != game::ProFile::str_PlayerData.i_Car) {
            tap(engine, widgetOf(owned.m_CarUnitButton.get()));
            return true;
        }
        tap(engine, childWidget(&market->gameObject(), "Back"));
        return true;
    }
    if (!inMarket) {
        if (shown(bar.m_MainMenuBoard.get()))
            tap(engine, childWidget(bar.m_MainMenuBoard.get(), "MarketButton"));
        return true; // or the menu is still coming
    }
    const int price = unit->i_Price;
    // The name its tile shows.
    eng::GameObject* button = unit->m_CarUnitButton.get();
    eng::Transform* tile = button ? button->transform().parent() : nullptr;
    eng::Transform* title = tile ? tile->find("Name") : nullptr;
    const auto* label = title ? title->gameObject().getComponent<eng::ui::Label>() : nullptr;
    const std::string name = label ? label->text() : std::string("vehicle");
    if (tap(engine, widgetOf(unit->m_CarUnitButton.get()))) {
        m_spent += price;
        m_bought += (m_bought.empty() ? "" : ", ") + name;
    }
    return true;
}

bool AutoplayBot::shop(eng::Engine& engine) {
    game::GameBarManager* bar = game::GameBarManager::instance;
    if (bar && shopVehicle(engine, *bar))
        return true;
    eng::GameObject* panel = bar ? upgradesPanel(*bar) : nullptr;
    if (!panel) {
        m_shopping = false;
        return false;
    }
    if (!shown(panel)) {
        if (shown(bar->m_MainMenuBoard.get()))
            tap(engine, childWidget(bar->m_MainMenuBoard.get(), "UpgradesButton"));
        return true; // or the menu is still coming
    }
    const int coins = game::ProFile::str_PlayerData.iCoins;
    if (const Card* c = cheapestAffordable(panel, coins)) {
        game::Menu_RewardCard* card = cardOf(panel, c->name);
        const long long price = card->price();
        const int level = card->level() + 1;
        if (tap(engine, widgetOf(&card->gameObject()))) {
            m_spent += price;
            m_bought += (m_bought.empty() ? "" : ", ") + std::string(c->report) + " " + std::to_string(level);
        }
        return true;
    }
    if (tap(engine, childWidget(panel, "Back")))
        m_shopping = false;
    return true;
}

void AutoplayBot::fail(eng::Engine& engine, const std::string& why) {
    m_failed = why;
    eng::log::error("autoplay: {}", why);
    hold(engine, nullptr, false);
    m_stage = Stage::Done;
    engine.quit();
}

} // namespace app
