#pragma once

// Command answers: "null" for an empty result, compact JSON otherwise, written
// once into a buffer that starts with room for 128 bytes.

#include <cstddef>
#include <string>
#include <utility>

#include "shell/command_registry.hpp"

namespace brindmoor::app::commands {

inline constexpr std::size_t kResultBufferBytes = 128;

inline shell::CommandResult null_result() {
    return std::string("null");
}

inline shell::CommandResult flag_result(bool flag) {
    return std::string(flag ? "true" : "false");
}

// The text that `write(std::string&)` appends.
template <class Write>
shell::CommandResult json_result(Write&& write) {
    std::string out;
    out.reserve(kResultBufferBytes);
    std::forward<Write>(write)(out);
    return out;
}

}  // namespace brindmoor::app::commands
