#pragma once

#include <string>
#include <string_view>

#include "toneharbor/base64url.hpp"

namespace brindmoor::toneharbor::testing {

// A token whose payload part is `payload_json` (URL-safe Base64, no padding).
inline std::string token_with_payload(std::string_view payload_json) {
    return "eyJhbGciOiJIUzI1NiJ9." + base64url_encode(payload_json) + ".signature";
}

inline std::string token_expiring_at(std::string_view exp) {
    return token_with_payload("{\"exp\":" + std::string(exp) + "}");
}

}  // namespace brindmoor::toneharbor::testing
