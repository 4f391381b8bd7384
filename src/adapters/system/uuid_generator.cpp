/*
 * Makes identifiers by filling a byte array from getrandom and passing it to the core formatter,
 * aborting the process if the kernel reports a real failure.
 */
#include "adapters/system/uuid_generator.hpp"

#include "core/uuid_text.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace brindmoor::adapters {
namespace {

[[noreturn]] void stop_without_random(int error) {
    std::fprintf(stderr, "could not retrieve random bytes for uuid: %s\n", std::strerror(error));
    std::abort();
}

core::UuidBytes random_bytes() {
    core::UuidBytes bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // A call may deliver fewer bytes than asked, so each round requests only the remainder
        // after `filled`. A signal (EINTR) delivers none and the same request is repeated.
        const auto got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            stop_without_random(errno);
        }
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

}  // namespace

std::string UuidGenerator::new_id() {
    return core::uuid_v4_text(random_bytes());
}

}  // namespace brindmoor::adapters
