// A real full disk under both stores: a small tmpfs mounted for the test (root only; skipped where
// mounting is not allowed). A save on the full disk fails, the profile on it stays the last good one,
// and once there is room again the next save writes the new progress.
#include "persistence/profile.h"

#include "platform/log/log.h"
#include "platform/store/binary_io.h"
#include "platform/store/prefs_store.h"
#include "tests/persistence/profile_test_support.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

using game::ProFile;
using namespace profile_test;

class FullDisk : public ProFileTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ProFileTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small file system needs root";
        fs::create_directories(disk());
        if (::mount("tmpfs", disk().c_str(), "tmpfs", 0, "size=512k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        m_mounted = true;
    }
    void TearDown() override {
        ProFile::ResetForTest();
        if (m_mounted)
            ::umount2(disk().c_str(), MNT_DETACH);
        ProFileTest::TearDown();
    }

    fs::path disk() const { return dataDir().parent_path() / "disk"; }
    fs::path data() const { return disk() / "data"; }

    void start(int saveSystem) {
        ProFile::ResetForTest();
        ProFile::Configure({data(), saveSystem});
        ProFile::InitProFile();
    }
    void save(int coins) {
        ProFile::str_PlayerData.iCoins = coins;
        ProFile::SaveCurentPlayer();
        ProFile::SaveProFile();
    }
    // The coins the store on disk holds, read without the profile.
    int coinsOnDisk(int saveSystem) const {
        if (saveSystem == 1)
            return eng::PrefsStore(data() / "prefs.sqlite3").getInt("Ad_iCoins", -1);
        const auto bytes = test::readBytes(data() / "Wendagrove_01" / "ProFile.dat");
        eng::BinaryReader reader(bytes);
        for (int i = 0; i < 6; ++i)
            reader.readInt32();
        for (int i = 0; i < 8; ++i)
            reader.readDouble();
        reader.readString();
        std::int32_t ints[46];
        for (auto& value : ints)
            value = reader.readInt32();
        // One whole profile: nothing short, nothing left over. iCoins is the eighth slot int.
        return reader.ok() && reader.position() == bytes.size() ? ints[7] : -1;
    }
    // Writes a file until the disk is full.
    void fill() const {
        std::ofstream filler(disk() / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }

private:
    bool m_mounted = false;
};

TEST_P(FullDisk, KeepsTheLastGoodProfileAndSavesWhenThereIsRoomAgain) {
    const int saveSystem = GetParam();
    start(saveSystem);
    save(100);
    ASSERT_EQ(coinsOnDisk(saveSystem), 100);

    fill();
    eng::log::Capture log;
    save(250);
    EXPECT_FALSE(log.lines().empty()) << "the failed save is reported";
    EXPECT_EQ(coinsOnDisk(saveSystem), 100);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 250) << "the game plays on with its progress";

    fs::remove(disk() / "filler");
    ProFile::SaveProFile();
    EXPECT_EQ(coinsOnDisk(saveSystem), 250);
    start(saveSystem);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 250);
}

INSTANTIATE_TEST_SUITE_P(SaveSystems, FullDisk, testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "BinaryFile" : "PrefsStore"; });

} // namespace
