// The autoplay bot: plays whole runs from the menu the way a player does, through the same pointer
// input a finger or mouse gives: it clicks Play, holds and lets go of the run's press area, presses
// again past the start point to jump, holds to boost, waits for the results and leads on. It writes
// one line per run and a summary, and asks the engine to quit when its runs are done. Between runs it
// spends its saved coins as a thrifty player would: when they cover an upgrade it leaves the results
// for the main menu and buys the cheapest upgrade cards it can pay, one after another.
#pragma once

#include "platform/engine/engine.h"
#include "platform/input/scripted_input.h"
#include "platform/random/random.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace eng::ui {
class Widget;
}

namespace game {
class GameBarManager;
}

namespace app {

struct AutoplayRun {
    std::string level;
    int score = 0;
    int runCoins = 0; // what leading on from its results banked (with the coins video, its bonus too)
    bool record = false;
    double seconds = 0.0; // game time from Play to the results
    std::uint64_t frames = 0;
    std::string bought; // the upgrades bought on the way to this run ("boost 1, speed 1"), if any
};

// "run 2: Level_01, score 172, run coins 344, record yes, 21.40 s, 1284 frames", then
// ", bought boost 1, speed 1" when upgrades were bought before it.
std::string describeRun(int number, const AutoplayRun& run);
// "3 runs, total coins 1234, best 210, spent 285": what the runs banked and what the upgrades cost.
std::string describeSummary(int runs, long long totalCoins, int best, long long spent);

class AutoplayBot final : public eng::EngineSystem {
public:
    struct Settings {
        int runs = 1;
        std::uint64_t seed = 1;
        bool takeVideos = false;     // the coins video on a won run, when one is ready
        double runTimeLimit = 180.0; // game seconds before a run counts as stuck
        // Frames it waits with Play ready in the menu, and with the results' buttons ready, before
        // it presses them, as a player looking at them would.
        int lingerFrames = 0;
    };

    // Feeds `input`, which must be added to the engine after this bot.
    AutoplayBot(eng::ScriptedInput& input, Settings settings);

    using Report = std::function<void(const std::string&)>;
    void setReport(Report report) { m_report = std::move(report); }

    bool done() const { return m_stage == Stage::Done; }
    // True when every run reached its results and was led on from them.
    bool succeeded() const { return m_failed.empty() && m_completed == m_settings.runs && done(); }
    const std::string& failure() const { return m_failed; }
    int completedRuns() const { return m_completed; }

    void onInput(eng::Engine& engine) override;

private:
    enum class Stage { Menu, RunUp, Jumped, Boosting, Flying, Results, Leaving, Done };

    void menu(eng::Engine& engine);
    void runUp(eng::Engine& engine);
    void results(eng::Engine& engine);
    // True while it is busy in the upgrades; false once there is nothing more to buy.
    bool shop(eng::Engine& engine);
    // The next vehicle first, when the saved coins buy it; false when the market has nothing to do.
    bool shopVehicle(eng::Engine& engine, game::GameBarManager& bar);
    bool handleAdvert(eng::Engine& engine);
    // Presses and releases at the widget's centre when it is shown and on top there.
    bool tap(eng::Engine& engine, eng::ui::Widget* widget);
    void hold(eng::Engine& engine, eng::ui::Widget* widget, bool down);
    void fail(eng::Engine& engine, const std::string& why);
    // True while it waits out lingerFrames at a button; false once it may press.
    bool linger();

    eng::ScriptedInput& m_input;
    Settings m_settings;
    eng::Random m_random;
    Report m_report;
    Stage m_stage = Stage::Menu;
    int m_completed = 0;
    std::string m_failed;
    int m_best = 0;

    // The run in progress.
    AutoplayRun m_run;
    double m_startTime = 0.0;
    std::uint64_t m_startFrame = 0;
    int m_bestBefore = 0;
    float m_jumpZ = 0.0f;
    int m_holdFrames = 0;
    bool m_holding = false;
    glm::vec2 m_holdAt{0.0f};
    std::uint64_t m_waitUntilFrame = 0;
    std::uint64_t m_loadsBefore = 0;
    long long m_coinsBeforeLeadOn = 0; // the saved coins when the results button was pressed
    long long m_coinsEarned = 0;       // what the runs banked
    long long m_spent = 0;             // what the upgrades cost
    bool m_shopping = false;           // on the way to the upgrades, or in them
    std::string m_bought;              // bought since the last run started
    int m_lingered = 0;                // frames waited at the button in front of it
};

} // namespace app
