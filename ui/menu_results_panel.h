// The component on each results panel: fills its labels with the run's numbers (the coins by where
// they came from, the total a reward video brings), names the level, praises a run by its distance
// against the best, shows the rewarded-video button only when a video can be shown, and reveals the
// held-back button shortly after the panel opens.
#pragma once

#include "core/game_parameter.h"
#include "persistence/profile.h"

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"
#include "ui/menu_numbers.h"

#include <array>

namespace game {

// The string key of the praise for a run of `score` against the best before it: a new best, the best on
// this level (`levelBest`), close to the best (within a tenth), or a run like any other.
const char* runPraiseKey(int score, int bestBefore, bool levelBest);

// The runs the player has won: the record counts from 1 (the run under way), and a won run counts once
// its results show, since every way on from them banks it. Never below 0.
std::int64_t runsWon(const structPlayerData& record, bool thisRunWon);

// Puts the current level's name (the global state's title key) into `label`, or nothing outside a
// level; the HUD and the results both name it.
void showLevelName(const eng::Handle<eng::ui::Label>& label);

class Menu_HudResultsPanel : public eng::Component {
public:
    eng::Handle<eng::GameObject> m_HidenButton;
    // Carries a label and a colour tween that fades the held-back button's caption in.
    eng::Handle<eng::GameObject> m_HidenButtonLabel;
    eng::Handle<eng::GameObject> m_TopClose;
    float f_HidenTime = 2.0f; // game clock
    bool b_Hiden = true;
    eng::Handle<eng::ui::Label> sTotalLevel;
    eng::Handle<eng::ui::Label> sCurentCoins;
    eng::Handle<eng::ui::Label> sX3_CurentCoins;
    eng::Handle<eng::ui::Label> sCurentScores;
    eng::Handle<eng::ui::Label> sTopRecords;
    // The run's coins by source, in the order of CoinSource.
    std::array<eng::Handle<eng::ui::Label>, kCoinSourceCount> sCoinsBy;
    eng::Handle<eng::ui::Label> sLevelName;
    // The title that praises the run; none on panels with a fixed title.
    eng::Handle<eng::ui::Label> sPraise;
    // The best before this run, which the run may just have replaced; set before ResetResultPanel.
    int i_BestBefore = 0;
    bool b_UseRewardButton = false;
    eng::Handle<eng::GameObject> m_RewardButton;

    void onUpdate() override;

    void ResetResultPanel();
    void UpdateAllCoins();
    // Whether the numbers are still counting up.
    bool counting() const { return m_Count.counting(); }

private:
    // The numbers count up with a tick, at most one tick in this many seconds; Reduce motion shows
    // them at once.
    static constexpr float kTickGap = 0.06f;
    void countTo(const eng::Handle<eng::ui::Label>& label, std::int64_t value);
    NumberCountUp m_Count;
    float f_SinceTick = 0.0f;
};

} // namespace game
