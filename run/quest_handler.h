// The ordered list of quests, each naming a level scene; the player record's i_CurentLevel indexes
// it. One instance per scene, shared through `instance` while it lives.
#pragma once

#include "platform/scene/component.h"

#include <string>
#include <vector>

namespace game {

struct Quest {
    int ID_InQuestList = 0;
    std::string s_Level; // the level scene's name
    std::string sKey_In;
    std::string sKey_Out;
    float f_TimeLimit = 0.0f;
    int iQuestState = 0;
};

class QuestHandler : public eng::Component {
public:
    static inline QuestHandler* instance = nullptr;

    std::vector<Quest> m_QuestList;
    int iUnfinishedQuest = -1;
    int iLastSelectQuest = -1;

    void onStart() override;
    void onDestroy() override;

    void SetQuestData();

    // The level scene of quest `index`. The index comes from stored data and from wrapping past the
    // last quest, so one outside the list falls back to the first quest (logged once per value);
    // with no quests at all it is "" (logged), and the caller loads nothing.
    std::string levelOf(int index);

private:
    std::vector<int> m_reportedIndices;
    bool m_reportedEmpty = false;
};

} // namespace game
