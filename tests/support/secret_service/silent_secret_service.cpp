/*
 * Runs a helper script under dbus-run-session as a child process and follows it through two pipes.
 * The constructor forks, then takes the first line of output as the bus address. Later lines
 * report calls, and wait_for_open_sessions() counts them. Both read through next_line(), which
 * keeps unfinished input in unread_ between calls.
 */
#include "support/secret_service/silent_secret_service.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace brindmoor::test {

SilentSecretService::SilentSecretService() {
    int to_service[2];
    int from_service[2];
    // Close-on-exec keeps the child from inheriting the parent's end of its own input, which would
    // stop it from ever seeing end of file. The dup2() copies lack the flag and survive the exec.
    if (pipe2(to_service, O_CLOEXEC) != 0 || pipe2(from_service, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make pipes for the Secret Service");
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(to_service[0], STDIN_FILENO);
        dup2(from_service[1], STDOUT_FILENO);
        char* argv[] = {const_cast<char*>("dbus-run-session"), const_cast<char*>("--"),
                        const_cast<char*>("/usr/bin/python3"), const_cast<char*>(SILENT_SECRET_SERVICE_SCRIPT),
                        nullptr};
        execvp("dbus-run-session", argv);
        // Reached only when exec fails; _exit() skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    close(to_service[0]);
    close(from_service[1]);
    input_ = to_service[1];
    output_ = from_service[0];
    if (pid_ < 0) throw std::runtime_error("cannot start the Secret Service");
    const auto address = next_line(std::chrono::steady_clock::now() + std::chrono::seconds(60));
    if (!address) throw std::runtime_error("the Secret Service did not start");
    address_ = *address;
}

SilentSecretService::~SilentSecretService() {
    // The input must close before waitpid(): its end is what tells the child to stop, so the other
    // order would wait forever.
    close(input_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    close(output_);
}

bool SilentSecretService::wait_for_open_sessions(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The count is kept across calls, so `count` is a total: after waiting for 1, waiting for 2
    // needs one more call. Other lines are skipped.
    while (open_sessions_ < count) {
        const auto line = next_line(deadline);
        if (!line) return false;
        if (*line == "OpenSession") ++open_sessions_;
    }
    return true;
}

std::optional<std::string> SilentSecretService::next_line(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // Buffered text is searched before the clock is checked, so a line already read is
        // returned even past the deadline. If one read brings "a\nb", "a" is returned and "b"
        // waits for its newline.
        if (const auto end = unread_.find('\n'); end != std::string::npos) {
            std::string line = unread_.substr(0, end);
            unread_.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left is worked out anew each round, so output arriving in pieces cannot stretch
        // the deadline.
        if (left.count() <= 0) return std::nullopt;
        pollfd readable{output_, POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char buffer[256];
        const ssize_t count = read(output_, buffer, sizeof buffer);
        if (count <= 0) return std::nullopt;
        unread_.append(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace brindmoor::test
