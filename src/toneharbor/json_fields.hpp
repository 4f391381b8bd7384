#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/writer.hpp"

namespace brindmoor::toneharbor {

// A member whose text may be absent, written as null then.
inline void write_optional_text(json::Writer& writer, std::string_view key, const std::optional<std::string>& text) {
    writer.key(key);
    if (text) {
        writer.string(*text);
    } else {
        writer.null();
    }
}

}  // namespace brindmoor::toneharbor
