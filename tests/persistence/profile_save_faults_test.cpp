// Failures injected into the profile's saves, both stores: at every step, with the errors a disk gives,
// the store on disk keeps one whole profile (the last good one, or the new one once it is in place), the
// game keeps the new one in memory, and the next save that works writes it.
#include "persistence/profile.h"

#include "platform/log/log.h"
#include "platform/store/files.h"
#include "platform/store/prefs_store.h"
#include "platform/store/store_faults.h"
#include "tests/persistence/profile_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using eng::store_faults::Op;
using game::ProFile;
using namespace profile_test;

struct FaultCase {
    Op op;
    int error;
    bool newFileInPlace; // the rename had happened: only its durability was at risk
};
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << static_cast<int>(c.op) << " " << std::strerror(c.error);
}

class InjectedSaveFault : public ProFileTest, public testing::WithParamInterface<FaultCase> {
protected:
    void TearDown() override {
        eng::store_faults::clear();
        ProFileTest::TearDown();
    }
};

TEST_P(InjectedSaveFault, LeavesTheLastGoodProfileAndTheNextSaveWritesTheNewOne) {
    const auto& c = GetParam();
    launch(0);
    auto saved = defaultProFile();
    saved.strPlayerData.at(0).iCoins = 100;
    ProFile::str_PlayerData.iCoins = 100;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    ASSERT_EQ(test::readBytes(binaryFile()), binaryProfile(saved));

    auto changed = saved;
    changed.strPlayerData.at(0).iCoins = 250;
    ProFile::str_PlayerData.iCoins = 250;
    ProFile::SaveCurentPlayer();
    eng::log::Capture log;
    eng::store_faults::failAt(c.op, 1, c.error);
    ProFile::SaveProFile();
    EXPECT_EQ(log.count(std::strerror(c.error)), 1u) << "the failure is reported";
    EXPECT_EQ(test::readBytes(binaryFile()), binaryProfile(c.newFileInPlace ? changed : saved));
    EXPECT_FALSE(fs::exists(binaryFolder() / "ProFile.dat.tmp"));
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 250) << "the game plays on with its progress";

    ProFile::SaveProFile();
    EXPECT_EQ(test::readBytes(binaryFile()), binaryProfile(changed));
    EXPECT_EQ(log.count("saved to " + binaryFile().string() + " again"), 1u);
    launch(0);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 250);
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, InjectedSaveFault,
    testing::Values(FaultCase{Op::write, ENOSPC, false}, FaultCase{Op::write, EIO, false},
                    FaultCase{Op::sync, EIO, false}, FaultCase{Op::sync, ENOSPC, false},
                    FaultCase{Op::rename, EACCES, false}, FaultCase{Op::rename, EIO, false},
                    FaultCase{Op::syncFolder, EIO, true}, FaultCase{Op::syncFolder, EACCES, true}));

struct PrefsFaultCase {
    Op op;
    int error;
};
void PrintTo(const PrefsFaultCase& c, std::ostream* os) {
    *os << static_cast<int>(c.op) << " " << std::strerror(c.error);
}

class InjectedPrefsFault : public ProFileTest, public testing::WithParamInterface<PrefsFaultCase> {
protected:
    void TearDown() override {
        eng::store_faults::clear();
        ProFileTest::TearDown();
    }
    void setProgress(int coins, const std::string& name) {
        ProFile::str_PlayerData.iCoins = coins;
        ProFile::str_PlayerData.sPlayerName = name;
        ProFile::SaveCurentPlayer();
    }
};

// SQLite's save is many writes and syncs: the fault is put at each of them in turn, until a save has
// fewer calls than the fault waits for.
TEST_P(InjectedPrefsFault, AtEveryCallLeavesOneWholeProfileAndTheNextSaveWritesTheNewOne) {
    const auto& c = GetParam();
    int failingSaves = 0;
    for (int nth = 1; nth <= 60; ++nth) {
        SCOPED_TRACE("call " + std::to_string(nth));
        fs::remove_all(dataDir());
        launch(1);
        setProgress(100, "Before");
        ProFile::SaveProFile();

        setProgress(250, "After");
        eng::log::Capture log;
        eng::store_faults::failAt(c.op, nth, c.error);
        ProFile::SaveProFile();
        eng::store_faults::clear();
        if (log.count("cannot save preferences") == 0)
            break; // this save made fewer calls than that: every point has been tried
        ++failingSaves;
        {
            const eng::PrefsStore onDisk(prefsFile());
            const int coins = onDisk.getInt("Ad_iCoins");
            const std::string name = onDisk.getString("Ad_sPlayerName");
            EXPECT_TRUE((coins == 100 && name == "Before") || (coins == 250 && name == "After"))
                << coins << " " << name;
        }
        EXPECT_EQ(ProFile::str_PlayerData.iCoins, 250) << "the game plays on with its progress";
        ProFile::SaveProFile();
        const eng::PrefsStore saved(prefsFile());
        EXPECT_EQ(saved.getInt("Ad_iCoins"), 250);
        EXPECT_EQ(saved.getString("Ad_sPlayerName"), "After");
    }
    EXPECT_GT(failingSaves, 0) << "the fault never reached a save";
    EXPECT_LT(failingSaves, 60) << "more calls than tried";
}

INSTANTIATE_TEST_SUITE_P(EveryCall, InjectedPrefsFault,
                         testing::Values(PrefsFaultCase{Op::write, ENOSPC}, PrefsFaultCase{Op::write, EIO},
                                         PrefsFaultCase{Op::sync, EIO}, PrefsFaultCase{Op::rename, EIO},
                                         PrefsFaultCase{Op::rename, EACCES}));

TEST_F(ProFileTest, AFaultAtALaterCallLetsTheEarlierSavesThrough) {
    launch(0);
    eng::store_faults::failAt(Op::write, 2, ENOSPC);
    ProFile::str_PlayerData.iCoins = 1;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile(); // the first write works
    auto first = defaultProFile();
    first.strPlayerData.at(0).iCoins = 1;
    EXPECT_EQ(test::readBytes(binaryFile()), binaryProfile(first));
    ProFile::str_PlayerData.iCoins = 2;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile(); // the second one fails
    EXPECT_EQ(test::readBytes(binaryFile()), binaryProfile(first));
    eng::store_faults::clear();
}

} // namespace
