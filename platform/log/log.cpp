#include "platform/log/log.h"

#include <spdlog/cfg/env.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace eng::log {
namespace {

std::shared_ptr<spdlog::sinks::sink>& fileSink() {
    static std::shared_ptr<spdlog::sinks::sink> sink;
    return sink;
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
        spdlog::set_default_logger(made);
        return made;
    }();
    return *logger;
}

void openFile(const std::filesystem::path& file) {
    closeFile();
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), true);
        detail::logger().sinks().push_back(sink);
        fileSink() = sink;
    } catch (const spdlog::spdlog_ex& e) {
        detail::logger().warn("log file {} cannot be opened ({}); logging to stderr only", file.string(),
                              e.what());
    }
}

void closeFile() {
    auto& sink = fileSink();
    if (!sink)
        return;
    auto& sinks = detail::logger().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    sink.reset();
}

void setVerbose(bool verbose) {
    setVerbosity(verbose ? Verbosity::Verbose : Verbosity::Normal);
}

void setVerbosity(Verbosity verbosity) {
    detail::logger().set_level(verbosity == Verbosity::Verbose ? spdlog::level::debug : spdlog::level::info);
    stderrSink()->set_level(verbosity == Verbosity::Quiet ? spdlog::level::warn : spdlog::level::trace);
}

void levelFromEnvironment() {
    detail::logger(); // registered first, so the levels reach it
    spdlog::cfg::load_env_levels();
}

bool verbose() {
    return detail::logger().should_log(spdlog::level::debug);
}

struct Capture::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<std::string> lines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        lines.emplace_back(msg.payload.begin(), msg.payload.end());
    }
    void flush_() override {}
};

Capture::Capture() : m_sink(std::make_shared<Sink>()) {
    detail::logger().sinks().push_back(m_sink);
}

Capture::~Capture() {
    auto& sinks = detail::logger().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
}

const std::vector<std::string>& Capture::lines() const {
    return m_sink->lines;
}

bool Capture::contains(std::string_view text) const {
    return count(text) > 0;
}

std::size_t Capture::count(std::string_view text) const {
    return static_cast<std::size_t>(
        std::count_if(m_sink->lines.begin(), m_sink->lines.end(),
                      [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

} // namespace eng::log
