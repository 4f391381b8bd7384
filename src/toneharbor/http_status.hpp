#pragma once

#include <cstdint>

namespace brindmoor::toneharbor {

inline constexpr std::uint16_t kStatusUnauthorized = 401;
inline constexpr std::uint16_t kStatusNotFound = 404;
inline constexpr std::uint16_t kStatusNotModified = 304;

// 200 to 299, or 304: the Parrow Gate services answer a cached record with 304.
constexpr bool is_success_status(std::uint16_t status) {
    return (status >= 200 && status <= 299) || status == kStatusNotModified;
}

constexpr bool is_2xx(std::uint16_t status) {
    return status >= 200 && status <= 299;
}

}  // namespace brindmoor::toneharbor
