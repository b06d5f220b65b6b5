/*
 * Exercises the file helpers on a real temporary folder: replacing a file in one call or in
 * pieces, locking a folder, reading with a size limit, moving a damaged file aside and making
 * nested folders. The tests lay out files and links, call a helper, then compare both the returned
 * result and what is left on disk. The write tests share one convention: new bytes go to the
 * target's name plus ".tmp" beside it, so they look for a leftover of that name. Failures are
 * expected as values whose text names the path.
 */
#include "platform/store/files.h"

#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <regex>

namespace {

using test::entriesStartingWith;
using test::readBytes;
using test::writeBytes;
using test::writeText;
using testing::HasSubstr;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// GoogleTest builds a new fixture object for each test, so names such as ProFile.dat can be reused
// without one test seeing another's files.
class FilesTest : public testing::Test {
protected:
    test::TempDir dir;
};

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemp) {
    const auto file = dir.path() / "ProFile.dat";
    // 46 old bytes against 3 new ones: writing in place without truncating would leave 43 old
    // bytes at the end, and the comparison below would fail.
    writeText(file, "old contents that are longer than the new ones");
    // A temp left by a crash must not survive or leak into the new file.
    writeText(dir.path() / "ProFile.dat.tmp", "stray temp from a crash, long long long long long");

    const Bytes fresh{1, 2, 3};
    const auto result = eng::writeFileAtomically(file, fresh);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(readBytes(file), fresh);
    EXPECT_FALSE(fs::exists(dir.path() / "ProFile.dat.tmp"));
}

// A player's file kept elsewhere through a link: the save lands at the target, and the link stays a
// link (replacing it with a file left the target with its old bytes).
TEST_F(FilesTest, AtomicWriteThroughALinkReplacesItsTargetAndKeepsTheLink) {
    const auto drive = dir.path() / "drive";
    fs::create_directory(drive);
    const auto target = drive / "ProFile.dat";
    writeText(target, "old");
    const auto link = dir.path() / "ProFile.dat";
    // A relative link target counts from the folder holding the link, not from the working
    // directory: here it means dir/drive/ProFile.dat. A writer that resolves it any other way
    // misses the target.
    fs::create_symlink(fs::path("drive") / "ProFile.dat", link); // relative, as a player may make it

    const Bytes fresh{4, 5, 6};
    const auto result = eng::writeFileAtomically(link, fresh);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(target), fresh);
    // The temp could be made beside the target or beside the link, so both folders are checked.
    EXPECT_FALSE(fs::exists(drive / "ProFile.dat.tmp"));
    EXPECT_FALSE(fs::exists(dir.path() / "ProFile.dat.tmp"));

    // A link into a folder that is not there (a drive not mounted): the write fails, naming the
    // file, and makes nothing in the link's place.
    const auto unmounted = dir.path() / "settings.ini";
    fs::create_symlink(dir.path() / "unmounted" / "settings.ini", unmounted);
    const auto failed = eng::writeFileAtomically(unmounted, fresh);
    EXPECT_FALSE(failed.ok);
    EXPECT_THAT(failed.error, HasSubstr("settings.ini"));
    // is_symlink looks at the link itself, so it holds for a dangling link and turns false if a
    // file or folder took its place.
    EXPECT_TRUE(fs::is_symlink(unmounted));
}

// A temp path someone else prepared (a symbolic or hard link to another file) must not be written
// through: the save makes a file of its own.
TEST_F(FilesTest, AtomicWriteNeverWritesThroughAnExistingTempPath) {
    struct Case {
        const char* name;
        void (*prepare)(const fs::path& temp, const fs::path& victim);
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Case.
    // Opening and truncating the temp would reach the victim's bytes through the first two links;
    // through the dangling one it would create the victim.
    const Case cases[] = {
        {"symbolic link",
         [](const fs::path& temp, const fs::path& victim) { fs::create_symlink(victim, temp); }},
        {"hard link",
         [](const fs::path& temp, const fs::path& victim) { fs::create_hard_link(victim, temp); }},
        {"dangling link",
         [](const fs::path& temp, const fs::path& victim) {
             // The loop has just written the victim, so it has to go before the link can dangle.
             fs::remove(victim);
             fs::create_symlink(victim, temp);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / "ProFile.dat";
        const auto temp = dir.path() / "ProFile.dat.tmp";
        const auto victim = dir.path() / "victim";
        writeText(victim, "someone else's file");
        c.prepare(temp, victim);

        const Bytes fresh{1, 2, 3};
        const auto result = eng::writeFileAtomically(file, fresh);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(readBytes(file), fresh);
        // symlink_status does not follow links. A plain exists(temp) would also be false for a
        // dangling link still lying there, and the leftover would go unnoticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
        if (fs::exists(victim)) {
            EXPECT_EQ(test::readText(victim), "someone else's file");
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(victim))) << "nothing created through the link";
        }
        // Renaming a prepared symbolic link over the file would make the file itself a link.
        EXPECT_FALSE(fs::is_symlink(file));
        // The next case needs these names free. Removing the victim is harmless in the dangling
        // case, where it is already gone: fs::remove then just returns false.
        fs::remove(file);
        fs::remove(victim);
    }
}

TEST_F(FilesTest, AFolderLockIsHeldByOneHolderAtATime) {
    {
        const eng::FolderLock first(dir.path());
        ASSERT_EQ(first.status(), eng::FolderLock::Status::held) << first.error();
        // The lock must exclude a second holder in the same process too, and be refused at once
        // rather than waited for.
        const eng::FolderLock second(dir.path());
        EXPECT_EQ(second.status(), eng::FolderLock::Status::busy);
        EXPECT_THAT(second.error(), HasSubstr((dir.path() / "boostrun.lock").string()));
        test::TempDir other;
        EXPECT_EQ(eng::FolderLock(other.path()).status(), eng::FolderLock::Status::held);
    }
    EXPECT_EQ(eng::FolderLock(dir.path()).status(), eng::FolderLock::Status::held)
        << "released with its holder";
    // A folder that is not there gives failed, not busy, so a caller can tell another holder from
    // a lock that cannot be made.
    EXPECT_EQ(eng::FolderLock(dir.path() / "missing").status(), eng::FolderLock::Status::failed);
}

TEST_F(FilesTest, AtomicWriteFailureNamesTheFileAndKeepsTheOldOne) {
    // A folder in place of the file: the rename fails after the temp was written.
    const auto blocked = dir.path() / "blocked";
    fs::create_directory(blocked);
    // Content inside the folder shows that the failed save neither emptied nor replaced it.
    writeText(blocked / "inside", "keep");
    auto result = eng::writeFileAtomically(blocked, Bytes{9});
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, HasSubstr(blocked.string()));
    EXPECT_THAT(result.error, HasSubstr("Is a directory"));
    EXPECT_FALSE(fs::exists(dir.path() / "blocked.tmp"));
    EXPECT_EQ(readBytes(blocked / "inside"), Bytes({'k', 'e', 'e', 'p'}));

    // No folder at all: the temp cannot even be created.
    const auto orphan = dir.path() / "missing" / "ProFile.dat";
    result = eng::writeFileAtomically(orphan, Bytes{9});
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, HasSubstr(orphan.string()));
    EXPECT_THAT(result.error, HasSubstr("No such file or directory"));
}

// A file written in pieces appears whole on commit, and not at all when the writer is dropped first.
TEST_F(FilesTest, APieceByPieceWriteReplacesOnlyOnCommit) {
    const auto file = dir.path() / "sounds.cache";
    const auto temp = dir.path() / "sounds.cache.tmp";
    writeText(file, "old");
    {
        // This writer is destroyed at the end of the block without a commit; its destructor has to
        // remove the temp.
        eng::AtomicFileWriter writer(file);
        writer.write(Bytes{1, 2});
        ASSERT_TRUE(writer.ok());
        EXPECT_TRUE(fs::exists(temp));
        EXPECT_EQ(test::readText(file), "old") << "nothing replaced before the commit";
    }
    EXPECT_EQ(test::readText(file), "old");
    EXPECT_FALSE(fs::exists(temp)) << "a dropped writer removes its temporary file";

    eng::AtomicFileWriter writer(file);
    writer.write(Bytes{1, 2});
    // An empty piece adds nothing and must not end the write: 2 + 0 + 1 pieces' bytes give the
    // three expected.
    writer.write(Bytes{});
    writer.write(Bytes{3});
    const auto result = writer.commit();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(readBytes(file), Bytes({1, 2, 3}));
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(FilesTest, ReadTellsMissingFromUnreadableAndRefusesWhatIsNotAPlainFileWithoutWaiting) {
    writeText(dir.path() / "plain", "abc");
    writeText(dir.path() / "empty", "");
    writeText(dir.path() / "file", "x");
    writeText(dir.path() / "large", std::string(9, 'x'));
    fs::create_directory(dir.path() / "folder");
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0644), 0); // no writer: a blocking open waits for ever
    fs::create_symlink(dir.path() / "plain", dir.path() / "link");
    fs::create_symlink(dir.path() / "unmounted" / "ProFile.dat", dir.path() / "dangling");

    // An empty file gives an engaged but empty vector, while nullopt means nothing was read. A
    // missing file is no error: it sets only the flag and leaves the text empty. The folder, FIFO
    // and device rows set neither flag and are told apart by their text alone.
    struct Case {
        fs::path path;
        std::optional<Bytes> bytes;
        bool missing;
        const char* error;
        bool cannotRead = false;
        bool tooLarge = false;
    };
    const Case cases[] = {
        {dir.path() / "plain", Bytes{'a', 'b', 'c'}, false, ""},
        {dir.path() / "empty", Bytes{}, false, ""},
        {dir.path() / "nothing", std::nullopt, true, ""},
        {dir.path() / "file" / "below", std::nullopt, true, ""}, // a parent that is a plain file
        {dir.path() / "folder", std::nullopt, false, "Is a directory"},
        {dir.path() / "fifo", std::nullopt, false, "not a plain file (a FIFO)"},
        {"/dev/zero", std::nullopt, false, "not a plain file (a device)"}, // endless, if it were read
        {dir.path() / "link", Bytes{'a', 'b', 'c'}, false, ""},           // read through
        {dir.path() / "dangling", std::nullopt, false, "a link to a file that is not there", true},
        {dir.path() / "large", std::nullopt, false, "9 bytes, more than the 8", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The limit is 8 bytes, so the 9-byte file is just one over and must come back without any
        // bytes, not cut short.
        const auto result = eng::readWholeFile(c.path, 8);
        EXPECT_EQ(result.bytes, c.bytes);
        EXPECT_EQ(result.missing, c.missing);
        EXPECT_EQ(result.cannotRead, c.cannotRead);
        EXPECT_EQ(result.tooLarge, c.tooLarge);
        if (*c.error) {
            EXPECT_THAT(result.error, HasSubstr(c.error));
            EXPECT_THAT(result.error, HasSubstr(c.path.string()));
        } else {
            EXPECT_EQ(result.error, "");
        }
    }
}

TEST_F(FilesTest, MoveAsideKeepsEveryDamagedCopy) {
    const auto file = dir.path() / "ProFile.dat";
    // Eight digits, a dash, six digits and, where that name is already taken, a further dash and
    // number.
    const std::regex name(R"(ProFile\.dat\.corrupt-\d{8}-\d{6}(-\d+)?)");

    writeText(file, "first");
    const auto first = eng::moveAside(file);
    writeText(file, "second");
    const auto second = eng::moveAside(file); // usually the same second: needs the numeric suffix

    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Equal names would mean the second move had replaced the first damaged copy.
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::regex_match(first.filename().string(), name)) << first;
    EXPECT_TRUE(std::regex_match(second.filename().string(), name)) << second;
    EXPECT_EQ(first.parent_path(), dir.path());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(readBytes(first), Bytes({'f', 'i', 'r', 's', 't'}));
    EXPECT_EQ(readBytes(second), Bytes({'s', 'e', 'c', 'o', 'n', 'd'}));

    std::string error;
    // Failure is an empty path; the reason goes to the optional string, which the calls above
    // leave out.
    EXPECT_TRUE(eng::moveAside(dir.path() / "nothing", &error).empty());
    EXPECT_THAT(error, HasSubstr("nothing"));
}

TEST_F(FilesTest, EnsureDirectoryCreatesParentsAndRejectsAFileInTheWay) {
    const auto nested = dir.path() / "a" / "b" / "c";
    EXPECT_TRUE(eng::ensureDirectory(nested).ok);
    EXPECT_TRUE(fs::is_directory(nested));
    // A folder that already exists counts as success, so callers may repeat the call.
    EXPECT_TRUE(eng::ensureDirectory(nested).ok);

    writeText(dir.path() / "plain", "x");
    // The plain file stands once at the path itself and once as a parent of it; the error must
    // name the path asked for in both cases.
    for (const auto& blocked : {dir.path() / "plain", dir.path() / "plain" / "sub"}) {
        const auto result = eng::ensureDirectory(blocked);
        EXPECT_FALSE(result.ok) << blocked;
        EXPECT_THAT(result.error, HasSubstr(blocked.string()));
    }
}

} // namespace
