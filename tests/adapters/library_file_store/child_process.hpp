#pragma once

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace brindmoor::adapters::testing {

// Runs `body` in a forked copy of the test, for conditions the test process itself must
// not enter (fewer privileges, no file descriptors left), and returns what it answered,
// or a line saying how the child ended when it did not finish.
inline std::string in_child(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const std::string answer = body();
        std::size_t sent = 0;
        while (sent < answer.size()) {
            const ssize_t written = ::write(channel[1], answer.data() + sent, answer.size() - sent);
            if (written <= 0) ::_exit(2);
            sent += static_cast<std::size_t>(written);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child ended with status " + std::to_string(status);
    return answer;
}

// Gives up root, whose access checks would let it read anything; others keep their user.
inline void drop_root() {
    if (::geteuid() != 0) return;
    const uid_t nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(3);
}

// Uses up every file descriptor the process may open.
inline void exhaust_descriptors() {
    const rlimit few{64, 64};
    ::setrlimit(RLIMIT_NOFILE, &few);
    while (::dup(0) >= 0) {
    }
}

}  // namespace brindmoor::adapters::testing
