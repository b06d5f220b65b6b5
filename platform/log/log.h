// The engine's debug log: stderr and, once opened, a log file in the state folder.
// Tested through every test that reads its lines with log::Capture; the log file by tests/app/run_test.cpp (a
// run writes boostrun.log, a copy refused by the folder lock none), the verbose switch by
// tests/ads/ads_handler_test.cpp, and what reaches stderr and the file with --quiet, --verbose and
// SPDLOG_LEVEL by tests/app/error_lines_test.cpp (the executable's own stderr).
#pragma once

#include <spdlog/spdlog.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng::log {

// Adds a file sink (truncated at each launch). A file that cannot be opened is reported on stderr
// and the log goes on without it.
void openFile(const std::filesystem::path& file);
void closeFile();
void setVerbose(bool verbose);

// How much the log says: Quiet keeps stderr to warnings and errors (the log file still gets the info
// lines, for a report), Verbose adds debug lines to both.
enum class Verbosity { Quiet, Normal, Verbose };
void setVerbosity(Verbosity verbosity);
// SPDLOG_LEVEL, when set (e.g. "debug", "warn", "off"), in place of the normal level; an unknown level
// name leaves it as it was.
void levelFromEnvironment();
// Debug lines are logged: libraries' own chatter may then reach stderr too.
bool verbose();

namespace detail {
// The game's logger (also spdlog's default): stderr, so standard output carries only what a command
// prints on purpose.
spdlog::logger& logger();
} // namespace detail

template <typename... Args> void debug(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    detail::logger().debug(fmt, std::forward<Args>(args)...);
}
template <typename... Args> void info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    detail::logger().info(fmt, std::forward<Args>(args)...);
}
template <typename... Args> void warn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    detail::logger().warn(fmt, std::forward<Args>(args)...);
}
template <typename... Args> void error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    detail::logger().error(fmt, std::forward<Args>(args)...);
}

// Records every line logged while it lives; tests assert on what was reported.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<std::string>& lines() const;
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;

private:
    struct Sink;
    std::shared_ptr<Sink> m_sink;
};

} // namespace eng::log
