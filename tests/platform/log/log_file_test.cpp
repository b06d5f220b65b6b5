// The log file: a fresh plain file each launch, and never through a link or into a FIFO.
#include "platform/log/log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing one fails the text
// comparisons instead of throwing.
std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct LogFileCase {
    const char* name;
    // A plain function pointer, so the case lambdas must capture nothing; both paths come in as
    // arguments.
    void (*prepare)(const fs::path& log, const fs::path& other); // what stands at the log's place
    bool opened;
    const char* why; // in the warning when not opened
};

// GoogleTest finds this by argument-dependent lookup and shows the case by name instead of dumping
// its bytes.
void PrintTo(const LogFileCase& c, std::ostream* os) {
    *os << c.name;
}

class LogFile : public ::testing::TestWithParam<LogFileCase> {};

TEST_P(LogFile, IsAFreshPlainFileOrRefusedWithAWarning) {
    const LogFileCase& c = GetParam();
    test::TempDir dir;
    const fs::path log = dir.path() / "boostrun.log";
    const fs::path other = dir.path() / "precious.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // prepare can link to it.
    std::ofstream(other) << "keep me\n";
    c.prepare(log, other);

    // Capturing starts before the open, since that is when a refusal is reported.
    eng::log::Capture capture;
    eng::log::openFile(log); // a FIFO here would block a plain open for ever
    eng::log::info("a line for the file");
    eng::log::closeFile();

    EXPECT_EQ(readText(other), "keep me\n") << "nothing else is touched";
    if (c.opened) {
        // symlink_status does not follow links, so a link to a regular file would fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log)));
        const std::string text = readText(log);
        EXPECT_NE(text.find("a line for the file"), std::string::npos) << text;
        EXPECT_EQ(text.find("old run"), std::string::npos) << "started afresh";
        EXPECT_EQ(capture.count("cannot be opened"), 0u);
    } else {
        EXPECT_EQ(capture.count("cannot be opened"), 1u);
        EXPECT_TRUE(capture.contains(c.why));
    }
}

// The names become test name suffixes: unique, and only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogFile,
    ::testing::Values(
        LogFileCase{"none_yet", [](const fs::path&, const fs::path&) {}, true, ""},
        LogFileCase{"last_runs", [](const fs::path& log, const fs::path&) { std::ofstream(log) << "old run\n"; },
                    true, ""},
        LogFileCase{"a_link_to_another_file",
                    [](const fs::path& log, const fs::path& other) { fs::create_symlink(other, log); }, false,
                    "a link"},
        LogFileCase{"a_dangling_link",
                    [](const fs::path& log, const fs::path& other) {
                        // The target is never created; an open that followed the link could create
                        // it, and the check on the other file would not notice.
                        fs::create_symlink(other.parent_path() / "elsewhere", log);
                    },
                    false, "a link"},
        LogFileCase{"a_fifo",
                    [](const fs::path& log, const fs::path&) { ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0); }, false,
                    "No such device or address"},
        LogFileCase{"a_folder", [](const fs::path& log, const fs::path&) { fs::create_directory(log); }, false,
                    "Is a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
