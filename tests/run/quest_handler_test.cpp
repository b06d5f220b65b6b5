/*
 * Checks how a quest list registers itself as the shared instance, copies counters from the
 * player's record, and turns an index into a level name. The fixture resets the game's globals,
 * points the profile at a temporary folder and loads the current player before a test fills the
 * list through create(). Registration needs an engine frame, while levelOf() is called here
 * without one.
 */
#include "run/quest_handler.h"

#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "support/globals.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class QuestHandlerTest : public ::testing::Test {
protected:
    test::TempDir dir;
    eng::Engine engine;

    QuestHandlerTest() {
        resetGlobalsForTest();
        ProFile::Configure({dir.path(), 1});
        ProFile::LoadCurentPlayer();
    }
    // Runs before the engine member is destroyed, so no shared pointer into its scene is left for
    // the next test.
    ~QuestHandlerTest() override { resetGlobalsForTest(); }

    QuestHandler& create(std::vector<std::string> levels) {
        eng::Scene::BuildBatch batch(engine.scene());
        auto& q = engine.scene().createObject("Quests").addComponent<QuestHandler>();
        // The list's size before the push becomes the quest's first field, so the quests are
        // numbered from 0.
        for (auto& level : levels)
            q.m_QuestList.push_back(Quest{static_cast<int>(q.m_QuestList.size()), level, "", "", 0.0f, 0});
        return q;
    }
};

TEST_F(QuestHandlerTest, StartRegistersAndCopiesTheCounters) {
    // Must be set before the first frame, because that is when the list copies them.
    ProFile::str_PlayerData.i_TotalLevelCount = 7;
    ProFile::str_PlayerData.i_CurentSubLevel = 3;
    QuestHandler& q = create({"A"});
    EXPECT_EQ(QuestHandler::instance, nullptr) << "set before the first frame, not at creation";
    engine.runFrame(0.02);
    EXPECT_EQ(QuestHandler::instance, &q);
    EXPECT_EQ(q.iUnfinishedQuest, 7);
    EXPECT_EQ(q.iLastSelectQuest, 3);
    engine.scene().destroy(q.gameObject());
    engine.runFrame(0.02);
    EXPECT_EQ(QuestHandler::instance, nullptr) << "a destroyed list is not left shared";
}

struct IndexCase {
    const char* name;
    int index;
    const char* level;
    bool logged;
};

class QuestIndex : public QuestHandlerTest, public testing::WithParamInterface<IndexCase> {};

TEST_P(QuestIndex, OutsideTheListPlaysTheFirstQuest) {
    QuestHandler& q = create({"Level_01", "Level_02", "Level_03"});
    eng::log::Capture log;
    EXPECT_EQ(q.levelOf(GetParam().index), GetParam().level);
    // Asked twice on purpose: the second answer must be the same, but the log count must stay at
    // 1.
    EXPECT_EQ(q.levelOf(GetParam().index), GetParam().level);
    EXPECT_EQ(log.count("is not in the list"), GetParam().logged ? 1 : 0) << "logged once per value";
}

INSTANTIATE_TEST_SUITE_P(Cases, QuestIndex,
                         testing::Values(IndexCase{"First", 0, "Level_01", false},
                                         IndexCase{"Last", 2, "Level_03", false},
                                         IndexCase{"OnePastTheEnd", 3, "Level_01", true},
                                         IndexCase{"Negative", -1, "Level_01", true},
                                         IndexCase{"Huge", 2147483647, "Level_01", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no first quest to fall back on, the answer is an empty name, and repeated calls log it
// once.
TEST_F(QuestHandlerTest, EmptyListGivesNoLevelAndSaysSo) {
    QuestHandler& q = create({});
    eng::log::Capture log;
    EXPECT_EQ(q.levelOf(0), "");
    EXPECT_EQ(q.levelOf(0), "");
    EXPECT_EQ(log.count("quest list is empty"), 1);
}

} // namespace
} // namespace game
