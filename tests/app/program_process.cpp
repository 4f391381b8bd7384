/*
 * Starts a program with its standard error on a pipe and waits, within a time limit, for a text or
 * for its end. What is read gathers in one buffer, which wait_for_line searches onward from its
 * last match. wait_for_exit watches the process and the pipe together, so a child with much to
 * write is not blocked by a full pipe while the test waits for it.
 */
#include "app/program_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace brindmoor::app::testing {

ProgramProcess::ProgramProcess(const std::string& program,
                               const std::map<std::string, std::string>& environment,
                               const std::vector<std::string>& arguments) {
    int pipe_fds[2];
    // O_CLOEXEC closes both ends in the child at execv; the copy that dup2 makes on standard error
    // does not carry the flag and stays open.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(pipe_fds[1], STDERR_FILENO);
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers copied from the test
        // process, and 127 is the shell's status for a command not found.
        _exit(127);
    }
    // While the parent held a write end, reading would never reach the end of the pipe.
    close(pipe_fds[1]);
    stderr_fd_ = pipe_fds[0];
    pid_fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pid_fd_ < 0) throw std::runtime_error("pidfd_open failed");
}

ProgramProcess::~ProgramProcess() {
    // After wait_for_exit has reaped the child, its pid may belong to another process and must not
    // be signalled.
    if (!exited_ && pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (stderr_fd_ >= 0) close(stderr_fd_);
    if (pid_fd_ >= 0) close(pid_fd_);
}

void ProgramProcess::send(int signal) const {
    kill(pid_, signal);
}

bool ProgramProcess::wait_for_line(const std::string& text, std::chrono::seconds guard) {
    const auto deadline = std::chrono::steady_clock::now() + guard;
    for (;;) {
        if (const auto found = output_.find(text, scanned_); found != std::string::npos) {
            // Later calls search behind this match, so texts must be awaited in the order they are
            // printed.
            scanned_ = found + text.size();
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd readable{stderr_fd_, POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0 || !read_some()) return false;
    }
}

std::optional<int> ProgramProcess::wait_for_exit(std::chrono::seconds guard) {
    // The end of the program itself, not of its pipe: the web view's helper processes
    // hold the pipe too and may end a little later.
    const auto deadline = std::chrono::steady_clock::now() + guard;
    // A copy that can be set to -1, which poll ignores. A pipe at its end is always ready, and the
    // loop would spin on it.
    int pipe_fd = stderr_fd_;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd watched[] = {{pid_fd_, POLLIN, 0}, {pipe_fd, POLLIN, 0}};
        if (poll(watched, 2, static_cast<int>(left.count())) <= 0) return std::nullopt;
        if (watched[0].revents != 0) break;
        // Every writer gone: only the program's end is left to wait for.
        if (watched[1].revents != 0 && !read_some()) pipe_fd = -1;
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    pollfd unread{stderr_fd_, POLLIN, 0};
    // The zero timeout takes what is already in the pipe without waiting for others that still
    // hold it open.
    while (poll(&unread, 1, 0) > 0 && read_some()) {
    }
    // A death by signal is reported as a shell does it: SIGTERM, 15, gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool ProgramProcess::read_some() {
    char buffer[4096];
    const ssize_t count = read(stderr_fd_, buffer, sizeof buffer);
    if (count <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(count));
    return true;
}

}  // namespace brindmoor::app::testing
