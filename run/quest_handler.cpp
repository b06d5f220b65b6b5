/*
 * Publishes the scene's quest list through `instance` and turns a quest index into the name of a
 * level scene. Two counters are copied from the player record at start, as a snapshot that does
 * not follow later changes.
 */
#include "run/quest_handler.h"

#include "persistence/profile.h"
#include "platform/log/log.h"

#include <algorithm>

namespace game {

void QuestHandler::onStart() {
    instance = this;
    SetQuestData();
}

void QuestHandler::onDestroy() {
    // A newer handler may already have taken the slot, and clearing it then would hide the live
    // one.
    if (instance == this)
        instance = nullptr;
}

void QuestHandler::SetQuestData() {
    iUnfinishedQuest = ProFile::str_PlayerData.i_TotalLevelCount;
    iLastSelectQuest = ProFile::str_PlayerData.i_CurentSubLevel;
}

std::string QuestHandler::levelOf(int index) {
    if (m_QuestList.empty()) {
        if (!m_reportedEmpty)
            eng::log::error("The quest list is empty: no level to load");
        m_reportedEmpty = true;
        return {};
    }
    // With 3 quests, both -1 and 3 end at quest 0.
    if (index < 0 || index >= static_cast<int>(m_QuestList.size())) {
        if (std::find(m_reportedIndices.begin(), m_reportedIndices.end(), index) == m_reportedIndices.end()) {
            eng::log::warn("Quest {} is not in the list of {} quests; playing the first quest", index,
                           m_QuestList.size());
            m_reportedIndices.push_back(index);
        }
        index = 0;
    }
    return m_QuestList[static_cast<std::size_t>(index)].s_Level;
}

} // namespace game
