#pragma once

#include <string_view>

namespace brindmoor::toneharbor {

// A token renewed when it expires within this many seconds.
inline constexpr double kRenewalMarginSeconds = 300.0;
// The remaining lifetime assumed for a token whose expiry cannot be read.
inline constexpr double kUnknownExpirySeconds = 2'592'000.0;

// Whether the token needs renewal at `now` (seconds since 1970): its payload's "exp"
// lies less than the margin ahead. A token whose "exp" cannot be read counts as
// valid for 30 days.
bool token_expiry(std::string_view token, double now);

}  // namespace brindmoor::toneharbor
