#pragma once

#include <string>

namespace brindmoor::core {

// Source of fresh identifiers for new records.
class IdGenerator {
public:
    virtual ~IdGenerator() = default;

    // A random version-4 UUID in its 36-character lower-case text form,
    // e.g. "3f2b8c1e-9d4a-4e7b-a1c2-0f5e6d7c8b9a".
    virtual std::string new_id() = 0;
};

}  // namespace brindmoor::core
