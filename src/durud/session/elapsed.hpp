#pragma once

#include <algorithm>

#include "durud/session/session_config.hpp"

namespace brindmoor::durud {

// Time passed from `then` to `now`; an instant in the future counts as none passed.
inline Duration elapsed_since(MonoTime then, MonoTime now) { return std::max(Duration::zero(), Duration(now - then)); }

}  // namespace brindmoor::durud
