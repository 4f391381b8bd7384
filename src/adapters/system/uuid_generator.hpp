#pragma once

#include "core/id_generator.hpp"

namespace brindmoor::adapters {

// Version-4 UUIDs from the kernel's cryptographically secure random source.
// There is no fallback: when the source fails the program stops with
// "could not retrieve random bytes for uuid: " and the system's error.
class UuidGenerator final : public core::IdGenerator {
public:
    std::string new_id() override;
};

}  // namespace brindmoor::adapters
