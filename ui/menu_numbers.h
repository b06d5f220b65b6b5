// Number displays: the ring of coin pop-ups, the new-record pop-up, a counter that shows one object
// out of a list, and numbers that count up on their labels.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"

#include <cstdint>
#include <vector>

namespace game {

// Each slot carries a label, a colour tween and a scale tween; pop-ups take the slots in turn, so
// several can play at once, and a slot still playing is restarted when its turn comes again.
class Menu_RewardNumber : public eng::Component {
public:
    std::vector<eng::Handle<eng::GameObject>> m_RewardNum;
    int i_RewardNum = 0; // taken from m_RewardNum before the first frame
    int i_CurentRewardNum = 0;

    void onStart() override;
    // Returns the slot it played (null without one), where the coins fly from.
    eng::GameObject* SeRewardNum(int i_Num);
};

class Menu_PopupNumber : public eng::Component {
public:
    // Carries a label, a colour tween and a scale tween.
    eng::Handle<eng::GameObject> m_ResultsNum;

    void SetPopupNumber(int i_Num);
    void HidePopupNumber();
};

class NumCounter : public eng::Component {
public:
    std::vector<eng::Handle<eng::GameObject>> NumberList;
    int i_NumberListLenght = 0;
    int i_CurentNumber = -1;

    void onStart() override;
    void ResetCounter();
    void SetNum(int iSetNumber);
};

// Numbers counting up on their labels, each from what it shows to its value over a short time,
// slowing as they near it, and always ending on the exact value. Not a component: its owner drives it
// and plays a tick when advance() says a shown number changed.
class NumberCountUp {
public:
    static constexpr float kDuration = 0.8f; // seconds

    // Counts `label` to `value`: from 0 the first time, from what it shows when it counts already.
    void add(const eng::Handle<eng::ui::Label>& label, std::int64_t value);
    // Moves every count on by `dt` seconds; true if a shown number changed.
    bool advance(float dt);
    // Every label shows its value at once.
    void finish();
    void clear() { m_counts.clear(); }
    bool counting() const;

private:
    struct Count {
        eng::Handle<eng::ui::Label> label;
        std::int64_t from = 0;
        std::int64_t value = 0;
        std::int64_t shown = 0;
        float elapsed = 0.0f;
    };
    void show(Count& c, std::int64_t number);
    std::vector<Count> m_counts;
};

} // namespace game
