// Runs a program as a player or a script would, with its own environment, and keeps what it printed:
// for tests of what the built executable says and how it exits.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test {

struct ChildRun {
    int exitCode = -1; // -1: killed by a signal other than the one `stopAfter` sends
    std::string out;
    std::string err;
    std::vector<std::string> errLines() const {
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

struct ChildEnvironment {
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;
};

// `program` with `args`, stdin from /dev/null and its output kept in files under `scratch`. With
// `stopAfter`, it gets SIGTERM after that long (as a player's window manager would ask it to close).
inline ChildRun runChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const ChildEnvironment& env, const std::filesystem::path& scratch,
                         std::optional<std::chrono::milliseconds> stopAfter = std::nullopt) {
    const std::filesystem::path outFile = scratch / "child.out", errFile = scratch / "child.err";
    const pid_t child = ::fork();
    if (child == 0) {
        for (const auto& name : env.unset)
            ::unsetenv(name.c_str());
        for (const auto& [name, value] : env.set)
            ::setenv(name.c_str(), value.c_str(), 1);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            std::_Exit(126);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        std::_Exit(127);
    }
    ChildRun run;
    if (child < 0)
        return run;
    if (stopAfter) {
        std::this_thread::sleep_for(*stopAfter);
        ::kill(child, SIGTERM);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    const auto slurp = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    run.out = slurp(outFile);
    run.err = slurp(errFile);
    return run;
}

} // namespace test
