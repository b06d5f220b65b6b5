// A save interrupted at any moment must leave a whole profile: the one before or the one after.
#include "persistence/profile.h"

#include "platform/log/log.h"
#include "tests/persistence/profile_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

using game::ProFile;
using test::entriesStartingWith;
using namespace profile_test;

// Stores the profile for k, as the game does after a run.
void saveProfileFor(int k) {
    const auto d = profileFor(k);
    ProFile::str_ProFileData = d;
    ProFile::str_PlayerData = d.strPlayerData.at(0);
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
}

// Runs in the forked child only: saves until killed, telling the parent about every finished save
// through `done`, and never returns into the test runner.
[[noreturn]] void saveUntilKilled(int firstK, int done) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive a crashed test run
    const char tick = 1;
    try {
        for (int k = firstK; k < firstK + 1000000; ++k) {
            saveProfileFor(k);
            [[maybe_unused]] const auto n = ::write(done, &tick, 1); // non-blocking: a full pipe is fine
        }
    } catch (...) {
        ::_exit(1);
    }
    ::_exit(0);
}

class CrashSafety : public ProFileTest, public testing::WithParamInterface<int> {};

TEST_P(CrashSafety, KilledSavesLeaveAnEarlierOrLaterWholeProfile) {
    const int saveSystem = GetParam();
    launch(saveSystem);
    saveProfileFor(1);
    int last = 1;

    std::mt19937 rng(7919 + static_cast<unsigned>(saveSystem));
    std::uniform_int_distribution<int> delayUs(0, 10000);
    eng::log::Capture log;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The profile keeps no file or database open between saves, so forking here is safe.
        int pipeFds[2];
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            saveUntilKilled(last + 1, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // Kill at a random moment after the first finished save, so every round has one to keep.
        pollfd ready{pipeFds[0], POLLIN, 0};
        const bool saved = ::poll(&ready, 1, 5000) == 1;
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(child, SIGKILL);
        ::close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(saved) << "the child never finished a save";
        ASSERT_TRUE(WIFSIGNALED(status));

        launch(saveSystem);
        const std::string& name = ProFile::str_PlayerData.sPlayerName;
        ASSERT_TRUE(name.starts_with("Player_")) << name;
        const int k = std::stoi(name.substr(7));
        ASSERT_GT(k, last) << "a finished save was lost";
        ASSERT_EQ(ProFile::str_ProFileData, profileFor(k)) << "fields from different saves";
        ASSERT_EQ(ProFile::str_PlayerData, profileFor(k).strPlayerData.at(0));
        last = k;
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_TRUE(entriesStartingWith(dataDir(), "prefs.sqlite3.corrupt-").empty());
    if (saveSystem == 0) {
        EXPECT_TRUE(entriesStartingWith(binaryFolder(), "ProFile.dat.corrupt-").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(SaveSystems, CrashSafety, testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "BinaryFile" : "PrefsStore"; });

} // namespace
