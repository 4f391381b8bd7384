#pragma once

// Host-name lookups that never answer, as with a DNS server that keeps silent: this
// file's getaddrinfo takes the place of the C library's, and a lookup of the chosen host
// waits; every other name is looked up as usual. Linked into a test program, the test
// chooses the host with StalledLookups; preloaded into another program (LD_PRELOAD), the
// host comes from that program's environment, kStalledHostVariable. Each stalled lookup
// writes "lookup of <host> stalled" to standard error as it starts waiting.
//
// A stalled lookup ends when it is released, or when a guard of 15 s has passed, so that
// a test of code that waits for the lookup fails rather than hangs; either way it fails
// as a lookup that gave up (EAI_AGAIN).

#include <cstddef>
#include <string>

namespace brindmoor::test {

inline constexpr const char* kStalledHostVariable = "BRINDMOOR_STALLED_LOOKUP";

class StalledLookups {
  public:
    // From now on every lookup of `host` stalls.
    explicit StalledLookups(std::string host);
    // Releases the stalled lookups and waits (boundedly) until they have returned.
    ~StalledLookups();
    StalledLookups(const StalledLookups&) = delete;
    StalledLookups& operator=(const StalledLookups&) = delete;

    // How many lookups are stalled now.
    std::size_t waiting() const;

    // Waits until `count` lookups are stalled; false when 20 s passed first.
    bool wait_until_waiting(std::size_t count) const;
};

}  // namespace brindmoor::test
