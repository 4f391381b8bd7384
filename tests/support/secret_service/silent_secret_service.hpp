#pragma once

// A Secret Service that never answers OpenSession, as a keyring daemon that hangs: a
// small python3-dbus service (silent_secret_service.py) on a private session bus of its
// own. Everything ends with this object: closing the service's input ends it, and
// dbus-run-session then ends its bus.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace brindmoor::test {

class SilentSecretService {
  public:
    // Returns once the service owns its name on its bus.
    SilentSecretService();
    ~SilentSecretService();
    SilentSecretService(const SilentSecretService&) = delete;
    SilentSecretService& operator=(const SilentSecretService&) = delete;

    // The bus's address, for DBUS_SESSION_BUS_ADDRESS.
    const std::string& address() const { return address_; }

    // Waits until the service has taken `count` OpenSession calls in all (it answers
    // none); false when 60 s passed first.
    bool wait_for_open_sessions(std::size_t count);

  private:
    std::optional<std::string> next_line(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string unread_;
    std::string address_;
    std::size_t open_sessions_ = 0;
};

}  // namespace brindmoor::test
