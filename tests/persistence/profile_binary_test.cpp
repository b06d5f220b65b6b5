/*
 * Drives the profile through its binary file and checks the bytes on disk as well as the values a
 * later launch reads back. Progress goes from the static str_PlayerData through SaveCurentPlayer
 * into str_ProFileData, and SaveProFile then writes that to disk, so a change to the player needs
 * both calls in that order. launch(0) picks the binary store and loads it again. Expected bytes
 * come from two sources, a table of fixed offsets for the first start and binaryProfile for other
 * contents. The later tests feed in linked, overlong and damaged files and check what is loaded,
 * logged and left in the folder.
 */
#include "persistence/profile.h"

#include "platform/log/log.h"
#include "support/pinned.h"
#include "tests/persistence/profile_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>

namespace {

using game::ProFile;
using test::entriesStartingWith;
using test::readBytes;
using test::writeBytes;
using testing::HasSubstr;
using namespace profile_test;

// Writes low byte first whatever the host's byte order: 768 is 0x0300 and becomes 00 03 00 00. The
// cast to unsigned keeps the shift a plain bit move for negative values, and at() throws if an
// offset runs past the buffer.
void setInt32At(Bytes& bytes, std::size_t offset, std::int32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// The first-start file byte by byte, from the documented offsets.
Bytes expectedDefaultFile() {
    // 281 bytes are six ints (24), eight doubles (64), a one-byte name length, the eight letters
    // of the name and 46 slot ints (184). Fields not set below are expected to be zero.
    Bytes b(281, 0);
    setInt32At(b, 16, 1);   // OPTONS_iVibration
    setInt32At(b, 20, 768); // OPTONS_iScrHeight
    const std::uint8_t aspect[] = {0x00, 0x00, 0x00, 0xC0, 0xF7, 0x53, 0xF5, 0x3F};
    std::copy(std::begin(aspect), std::end(aspect), b.begin() + 24);
    // A double's sign and exponent sit in its last two bytes here, so the six bytes before them
    // stay zero.
    for (std::size_t volume : {32u, 40u, 48u}) { // 1.0
        b.at(volume + 6) = 0xF0;
        b.at(volume + 7) = 0x3F;
    }
    const std::uint8_t sensitivity[] = {0, 0, 0, 0, 0, 0, 0x32, 0x40}; // 18.0
    std::copy(std::begin(sensitivity), std::end(sensitivity), b.begin() + 56);
    // The length prefix of "Player_0". The slot ints start right after the name, at 88 + 1 + 8 =
    // 97, and the offsets below hold for a name of this length only.
    b.at(88) = 8;
    const std::string name = "Player_0";
    std::copy(name.begin(), name.end(), b.begin() + 89);
    setInt32At(b, 105, 1); // iDifficult
    setInt32At(b, 113, 1); // i_TotalLevelCount
    setInt32At(b, 129, 1); // iShowHelp
    setInt32At(b, 137, 4); // iCurentLife
    setInt32At(b, 145, 1); // i_TimeLimit
    return b;
}

TEST_F(ProFileTest, FirstStartWritesTheDefaultFileByteForByte) {
    launch(0);
    EXPECT_EQ(ProFile::sGameName, "/Wendagrove_01");
    EXPECT_EQ(ProFile::sCurentDirectory, dataDir().string() + "/Wendagrove_01");
    EXPECT_EQ(readBytes(binaryFile()), expectedDefaultFile());
    EXPECT_TRUE(entriesStartingWith(binaryFolder(), "ProFile.dat.").empty()) << "no temp or damaged copies";
}

// The bytes a default and a filled profile save to: a field moved, left out or written in another byte
// order changes them, and every file saved before would load into the wrong fields.
TEST_F(ProFileTest, SavedFileBytesPinned) {
    launch(0);
    test::expectPinned("profile.binary_defaults", test::fnv1a(readBytes(binaryFile())),
                       0x0394fa54c6b8c87eull);

    // Distinct values make two swapped fields show up, which equal defaults would hide.
    auto filled = distinctProFile(true);
    filled.OPTONS_Rezerv_03 = -123456.789;
    filled.strPlayerData.at(0).sPlayerName = std::string(130, 'n'); // a two-byte length prefix
    filled.strPlayerData.at(0).iScoress = -2;
    auto second = defaultPlayer();
    second.sPlayerName = "Second";
    // Four different bytes, so a reversed or mixed byte order cannot give the same file.
    second.iCoins = 0x01020304;
    filled.strPlayerData.push_back(second);
    ProFile::str_ProFileData = filled;
    // SaveCurentPlayer is left out on purpose: the profile was filled directly, and the slots must
    // reach the file as they stand there.
    ProFile::SaveProFile();
    const auto bytes = readBytes(binaryFile());
    // The field-by-field comparison comes before the hash, so a failure in both points to the
    // layout, while a failure of the hash alone means that binaryProfile changed along with the
    // saved format.
    EXPECT_EQ(bytes, binaryProfile(filled)) << "the fields in the order of the stored-field table";
    test::expectPinned("profile.binary_filled", test::fnv1a(bytes), 0x480ba33252c5c876ull);
}

// The prefix holds seven bits of the length per byte, lowest first, with the high bit set while
// more bytes follow. 127 is the largest length that fits one byte; 300 is 2 * 128 + 44, giving
// 0x80 + 44 = 0xAC and then 0x02.
TEST_F(ProFileTest, LongNamesTakeALongerPrefixAndShiftTheSlot) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    for (const auto& c : {Case{127, {0x7F}}, Case{128, {0x80, 0x01}}, Case{300, {0xAC, 0x02}}}) {
        SCOPED_TRACE(c.length);
        // Without this the launch would load the previous case's long name instead of starting
        // from the defaults.
        fs::remove_all(dataDir());
        launch(0);
        ProFile::str_PlayerData.sPlayerName = std::string(c.length, 'n');
        ProFile::str_PlayerData.iCurentLife = 9;
        ProFile::SaveCurentPlayer();
        ProFile::SaveProFile();

        const auto bytes = readBytes(binaryFile());
        // Start of the slot ints: for 300 letters it is 88 + 2 + 300 = 390, and the file ends 184
        // bytes later at 574.
        const std::size_t ints = 88 + c.prefix.size() + c.length;
        ASSERT_EQ(bytes.size(), ints + 184);
        EXPECT_EQ(
            Bytes(bytes.begin() + 88, bytes.begin() + 88 + static_cast<std::ptrdiff_t>(c.prefix.size())),
            c.prefix);
        // The third slot int, still at its default, and below it the eleventh, which was changed:
        // both must have moved along with the name.
        EXPECT_EQ(bytes.at(ints + 8), 1) << "iDifficult";
        EXPECT_EQ(bytes.at(ints + 40), 9) << "iCurentLife";

        launch(0);
        EXPECT_EQ(ProFile::str_PlayerData.sPlayerName, std::string(c.length, 'n'));
        EXPECT_EQ(ProFile::str_PlayerData.iCurentLife, 9);
    }
}

TEST_F(ProFileTest, BinaryFileKeepsDoublesExactly) {
    launch(0);
    auto& d = ProFile::str_ProFileData;
    d.OPTONS_dAspectRatio = 16.0 / 9.0;
    d.OPTONS_dSoundVol = 0.1;
    d.OPTONS_dMusicVol = -0.0;
    d.OPTONS_dSFXVol = DBL_MIN;
    d.OPTONS_Sensitivity = DBL_MAX;
    d.OPTONS_Rezerv_02 = 1e-300;
    d.OPTONS_Rezerv_03 = -123456.789;
    d.OPTONS_Rezerv_04 = DBL_TRUE_MIN;
    // A copy, because d refers to the static profile that the next launch loads into; comparing
    // through d would compare the loaded values with themselves.
    const auto saved = d;
    ProFile::SaveProFile();
    launch(0);
    // Field by field in bits, so -0.0 and 0.0 count as different.
    const auto& got = ProFile::str_ProFileData;
    for (auto member :
         {&game::structProFileData::OPTONS_dAspectRatio, &game::structProFileData::OPTONS_dSoundVol,
          &game::structProFileData::OPTONS_dMusicVol, &game::structProFileData::OPTONS_dSFXVol,
          &game::structProFileData::OPTONS_Sensitivity, &game::structProFileData::OPTONS_Rezerv_02,
          &game::structProFileData::OPTONS_Rezerv_03, &game::structProFileData::OPTONS_Rezerv_04})
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got.*member), std::bit_cast<std::uint64_t>(saved.*member));
}

Bytes savedProfile();

// A profile kept on another drive through a link: saves land at the target and the link stays; with
// the drive not mounted, the link is left as it is and nothing is saved (no defaults in its place).
TEST_F(ProFileTest, ALinkedProfileIsWrittenThroughAndADanglingOneIsLeftAlone) {
    const fs::path drive = dataDir() / "drive";
    fs::create_directories(drive);
    fs::create_directories(binaryFolder());
    writeBytes(drive / "ProFile.dat", savedProfile());
    fs::create_symlink(drive / "ProFile.dat", binaryFile());
    launch(0);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 321);
    ProFile::str_PlayerData.iCoins = 654;
    ProFile::SaveCurentPlayer();
    ProFile::SaveProFile();
    // Renaming a finished temp file onto the link's own path would have replaced the link with a
    // plain file and left the target on the drive outdated.
    EXPECT_TRUE(fs::is_symlink(binaryFile()));
    launch(0);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 654) << "read back through the link";

    // Moving the target's folder away leaves the link dangling, as an unmounted drive would.
    fs::rename(drive, dataDir() / "unmounted");
    eng::log::Capture log;
    launch(0);
    EXPECT_EQ(log.count("is a link to a file that is not there"), 1u);
    ProFile::SaveProFile();
    // is_symlink looks at the link itself while exists follows it, so the two checks together mean
    // that the link remains and its target was not created.
    EXPECT_TRUE(fs::is_symlink(binaryFile()));
    EXPECT_FALSE(fs::exists(binaryFile())) << "still dangling: no defaults were written through it";
    EXPECT_TRUE(entriesStartingWith(binaryFolder(), "ProFile.dat.corrupt-").empty());
}

// The file has two slots but one is loaded, silently. Two stray bytes after them are too few for
// another slot, which needs at least its prefix and 184 bytes of ints.
TEST_F(ProFileTest, ExtraWholeSlotsAreIgnoredButOtherBytesAfterTheProfileSetTheFileAside) {
    auto d = defaultProFile();
    d.OPTONS_iScrHeight = 1080;
    d.strPlayerData.at(0).sPlayerName = "First";
    d.strPlayerData.at(0).iCoins = 1;
    auto second = defaultPlayer();
    second.sPlayerName = "Second";
    second.iCoins = 2;
    d.strPlayerData.push_back(second);
    const auto bytes = binaryProfile(d);
    fs::create_directories(binaryFolder());
    writeBytes(binaryFile(), bytes);
    {
        eng::log::Capture log;
        launch(0);
        EXPECT_EQ(ProFile::str_ProFileData.OPTONS_iScrHeight, 1080);
        ASSERT_EQ(ProFile::str_ProFileData.strPlayerData.size(), 1u);
        EXPECT_EQ(ProFile::str_PlayerData.sPlayerName, "First");
        EXPECT_EQ(ProFile::str_PlayerData.iCoins, 1);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_TRUE(entriesStartingWith(binaryFolder(), "ProFile.dat.corrupt-").empty());
    }

    // Any file long enough reads as far as the slots (a text file made 2,037,594,676 coins): what
    // follows must be whole slots.
    auto trailing = bytes;
    trailing.insert(trailing.end(), {0xDE, 0xAD});
    writeBytes(binaryFile(), trailing);
    eng::log::Capture log;
    launch(0);
    // The first slot is intact and holds 1 coin, so this fails if values are applied before the
    // tail of the file has been checked.
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, defaultPlayer().iCoins) << "the defaults, not the file's start";
    EXPECT_EQ(log.count("after the profile are not whole slots"), 1u);
    const auto aside = entriesStartingWith(binaryFolder(), "ProFile.dat.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), trailing) << "kept as it was";
}

// A saved profile far from the defaults, so a partly applied read would show.
Bytes savedProfile() {
    // With the five-letter name the file is 88 + 1 + 5 + 184 = 278 bytes long, which the cut
    // lengths below rely on.
    auto d = defaultProFile();
    d.OPTONS_iScrHeight = 1080;
    d.OPTONS_dSoundVol = 0.5;
    d.strPlayerData.at(0).sPlayerName = "Saved";
    d.strPlayerData.at(0).iCoins = 321;
    d.strPlayerData.at(0).iItemCollectParts_10 = 7;
    return binaryProfile(d);
}

struct DamageCase {
    const char* name;
    std::function<Bytes()> bytes; // nullptr: a folder instead of the file
};
// Found by GoogleTest through the argument's type, so a failure shows the case's name instead of
// raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedBinary : public ProFileTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedBinary, IsMovedAsideAndReplacedByTheDefaults) {
    const auto& c = GetParam();
    fs::create_directories(binaryFolder());
    Bytes bad;
    if (c.bytes) {
        bad = c.bytes();
        writeBytes(binaryFile(), bad);
    } else {
        // A folder sits at the file's path, so opening it as a profile cannot work, yet it must be
        // moved aside in the same way.
        fs::create_directory(binaryFile());
    }

    eng::log::Capture log;
    launch(0);
    // Full equality also catches a read that applied the options before it failed in the slot.
    EXPECT_EQ(ProFile::str_ProFileData, defaultProFile());
    EXPECT_EQ(ProFile::str_PlayerData, defaultPlayer());

    const auto moved = entriesStartingWith(binaryFolder(), "ProFile.dat.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    if (c.bytes) {
        EXPECT_EQ(readBytes(moved.front()), bad) << "the damaged file is kept as it was";
    } else {
        EXPECT_TRUE(fs::is_directory(moved.front()));
    }
    // One line naming the file, and no other line: a single damaged file must not be reported
    // several times.
    EXPECT_EQ(log.count(binaryFile().string()), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(readBytes(binaryFile()), expectedDefaultFile()) << "the next launch must find a good file";
}

// Expects a length of at most 278; resize would pad a longer one with zeros instead of cutting.
Bytes cut(std::size_t length) {
    auto bytes = savedProfile();
    bytes.resize(length);
    return bytes;
}

// Keeps the 88 option bytes and supplies a name and a full set of zero ints, so the prefix is what
// makes the file bad.
Bytes withPrefix(const Bytes& prefix) {
    auto bytes = savedProfile();
    bytes.resize(88);
    bytes.insert(bytes.end(), prefix.begin(), prefix.end());
    const std::string name = "Saved";
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.resize(bytes.size() + 184, 0);
    return bytes;
}

// Of 278 bytes, 21 ends inside the sixth int, 88 just before the prefix, 91 after two of the
// name's five letters, 200 inside a slot int, and 277 one byte short of the end. The case names
// become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedBinary,
                         testing::Values(DamageCase{"Empty", [] { return cut(0); }},
                                         DamageCase{"InsideTheOptions", [] { return cut(21); }},
                                         DamageCase{"BeforeTheName", [] { return cut(88); }},
                                         DamageCase{"InsideTheName", [] { return cut(91); }},
                                         DamageCase{"InsideTheInts", [] { return cut(200); }},
                                         DamageCase{"LastByteMissing", [] { return cut(277); }},
                                         DamageCase{
                                             "MalformedPrefix",
                                             [] {
                                                 // A 32-bit length takes at most five bytes, but here
                                                 // the fifth still announces another.
                                                 return withPrefix({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
                                             }},
                                         DamageCase{"NameLongerThanTheFile",
                                                    [] {
                                                        // Claims 0x68 + 7 * 128 = 1000 letters, while 189
                                                        // bytes follow the prefix.
                                                        return withPrefix({0xE8, 0x07});
                                                    }},
                                         DamageCase{"FolderInsteadOfFile", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
