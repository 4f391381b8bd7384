#pragma once

// The real program started as a child process of a test, with its standard
// error read line by line.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brindmoor::app::testing {

class ProgramProcess {
  public:
    // Starts the program with the extra environment variables and arguments.
    ProgramProcess(const std::string& program, const std::map<std::string, std::string>& environment,
                   const std::vector<std::string>& arguments = {});
    ~ProgramProcess();  // terminates the program when it still runs
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Reads standard error until a line contains the text; false when the
    // program closed standard error or the guard time ran out first.
    bool wait_for_line(const std::string& text, std::chrono::seconds guard = std::chrono::seconds(60));

    // Sends the signal to the program.
    void send(int signal) const;

    // Everything read from standard error so far.
    const std::string& output() const { return output_; }

    // Waits for the program to end by itself; its exit status, or nothing when
    // the guard time ran out.
    std::optional<int> wait_for_exit(std::chrono::seconds guard = std::chrono::seconds(60));

  private:
    // Appends what one read of standard error gives; false at its end or on an error.
    bool read_some();

    pid_t pid_ = -1;
    int pid_fd_ = -1;  // readable once the program has ended
    int stderr_fd_ = -1;
    std::string output_;
    std::size_t scanned_ = 0;
    bool exited_ = false;
};

}  // namespace brindmoor::app::testing
