#pragma once

// Readable transport events in test failure messages.

#include <ostream>

#include "durud/transport.hpp"

namespace brindmoor::durud {
inline void PrintTo(const TransportEvent& event, std::ostream* out) { *out << describe(event); }
}  // namespace brindmoor::durud
