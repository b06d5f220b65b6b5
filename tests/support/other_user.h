// Runs a check as a user who does not own the test's files, so file modes really bite: as root (where
// modes are ignored) the check runs in a child process switched to the user "nobody"; otherwise in a
// child as the same user. The check returns "" when all is well, or what went wrong.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace test {

inline constexpr uid_t kNobody = 65534;

// The outcome of `check` as an assertion result, with its message when it failed.
inline testing::AssertionResult asAnotherUser(const std::function<std::string()>& check) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return testing::AssertionFailure() << "pipe failed";
    const pid_t child = ::fork();
    if (child < 0)
        return testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            std::_Exit(3);
        const std::string problem = check();
        if (!problem.empty() && ::write(pipeFds[1], problem.data(), problem.size()) < 0)
            std::_Exit(4);
        std::_Exit(problem.empty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "as another user: "
                                       << (message.empty() ? "the check crashed or "
                                                             "could not switch user"
                                                           : message);
}

} // namespace test
