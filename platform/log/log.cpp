/*
 * Runs the log through one spdlog logger whose list of sinks changes: stderr from the start, a
 * file between openFile() and closeFile(), and one more for each living Capture. A line must pass
 * the logger's level first and then each sink's own, which is how stderr can be quieter than the
 * file. The list has no lock of its own, so sinks must be added or removed only while no other
 * thread logs.
 */
#include "platform/log/log.h"

#include <spdlog/cfg/env.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <mutex>

namespace eng::log {
namespace {

// Null while no file is open; handed out by reference so that openFile() and closeFile() can
// replace it.
std::shared_ptr<spdlog::sinks::sink>& fileSink() {
    static std::shared_ptr<spdlog::sinks::sink> sink;
    return sink;
}

// The log file, opened by the game itself: never through a link (which would truncate the link's
// target) and never a FIFO or a device (whose open would wait, or whose writes go elsewhere).
class LogFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit LogFileSink(int fd) : m_fd(fd) {}
    ~LogFileSink() override { ::close(m_fd); }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        const char* at = line.data();
        std::size_t left = line.size();
        // write() may take only part of a line: if 60 of 100 bytes go out, the next round starts
        // 60 further on with 40 left.
        while (left > 0) {
            const ssize_t n = ::write(m_fd, at, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return; // a full disk: the line is lost, the game goes on
            at += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    void flush_() override {}

private:
    int m_fd;
};

// The descriptor of a fresh log file at `file`, or -1 with the reason in `why`.
int openLogFile(const std::filesystem::path& file, std::string& why) {
    // O_NONBLOCK makes a FIFO without a reader fail at once instead of waiting for one, and
    // O_CLOEXEC keeps the descriptor out of programs the game starts.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                          0644);
    if (fd < 0) {
        why = errno == ELOOP ? "it is a link, which the log does not follow" : std::strerror(errno);
        return -1;
    }
    struct stat info {};
    // A device, or a FIFO that has a reader, can still open. The check is on the descriptor, not
    // the path, so it judges the very file that was opened.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        why = "it is not a plain file";
        return -1;
    }
    return fd;
}

std::shared_ptr<spdlog::sinks::sink>& stderrSink() {
    static std::shared_ptr<spdlog::sinks::sink> sink =
        std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    return sink;
}

} // namespace

spdlog::logger& detail::logger() {
    // Unnamed, as spdlog's own default is, so the lines keep their "[time] [level] text" form.
    static const std::shared_ptr<spdlog::logger> logger = [] {
        auto made = std::make_shared<spdlog::logger>("", stderrSink());
        made->set_level(spdlog::get_level());
        // As spdlog's default, it also receives lines logged through spdlog's own free functions.
        spdlog::set_default_logger(made);
        return made;
    }();
    return *logger;
}

void openFile(const std::filesystem::path& file) {
    // Keeps to one file sink at a time. The old file is closed even when the new one then fails to
    // open.
    closeFile();
    std::string why;
    const int fd = openLogFile(file, why);
    if (fd < 0) {
        detail::logger().warn("log file {} cannot be opened ({}); logging to stderr only", file.string(), why);
        return;
    }
    auto sink = std::make_shared<LogFileSink>(fd);
    detail::logger().sinks().push_back(sink);
    fileSink() = sink;
}

void closeFile() {
    auto& sink = fileSink();
    if (!sink)
        return;
    auto& sinks = detail::logger().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    // With the list's reference gone, this normally drops the last one, and the sink's destructor
    // closes the descriptor.
    sink.reset();
}

void setVerbose(bool verbose) {
    // False means Normal, so it also ends an earlier Quiet.
    setVerbosity(verbose ? Verbosity::Verbose : Verbosity::Normal);
}

void setVerbosity(Verbosity verbosity) {
    // Under Quiet an info line passes the logger, is dropped by stderr and still reaches the file.
    detail::logger().set_level(verbosity == Verbosity::Verbose ? spdlog::level::debug : spdlog::level::info);
    stderrSink()->set_level(verbosity == Verbosity::Quiet ? spdlog::level::warn : spdlog::level::trace);
}

void levelFromEnvironment() {
    detail::logger(); // registered first, so the levels reach it
    // Changes the logger's level, not the stderr sink's: after Quiet, "debug" adds debug lines to
    // the file while stderr stays at warnings.
    spdlog::cfg::load_env_levels();
}

bool verbose() {
    return detail::logger().should_log(spdlog::level::debug);
}

struct Capture::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<std::string> lines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // Keeps the bare text without time or level, copied because the message's buffer does not
        // outlive the call.
        lines.emplace_back(msg.payload.begin(), msg.payload.end());
    }
    void flush_() override {}
};

Capture::Capture() : m_sink(std::make_shared<Sink>()) {
    detail::logger().sinks().push_back(m_sink);
}

Capture::~Capture() {
    auto& sinks = detail::logger().sinks();
    // Removes only its own sink, so captures may overlap and end in any order.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
}

const std::vector<std::string>& Capture::lines() const {
    return m_sink->lines;
}

bool Capture::contains(std::string_view text) const {
    return count(text) > 0;
}

std::size_t Capture::count(std::string_view text) const {
    // Counts lines, not occurrences: a line holding the text twice adds one.
    return static_cast<std::size_t>(
        std::count_if(m_sink->lines.begin(), m_sink->lines.end(),
                      [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

} // namespace eng::log
