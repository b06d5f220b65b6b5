// Number displays: the ring of coin pop-ups, the new-record pop-up, and a counter that shows one
// object out of a list.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"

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
    void SeRewardNum(int i_Num);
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

} // namespace game
