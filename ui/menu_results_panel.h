// The component on each results panel: fills its labels with the run's numbers, shows the
// rewarded-video button only when a video can be shown, and reveals the held-back button shortly
// after the panel opens.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"
#include "ui/menu_numbers.h"

namespace game {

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
