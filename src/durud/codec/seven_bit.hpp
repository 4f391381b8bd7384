#pragma once

#include "durud/codec/bytes.hpp"

namespace brindmoor::durud {

// Packs a body into groups of seven bytes, each behind a lead byte that carries their top bits.
Bytes encode_seven_bit(ByteView body);
void append_seven_bit(ByteView body, Bytes& out);

// The inverse; never fails. A packed byte that already has bit 7 set keeps it, and a lead
// byte at the very end contributes nothing.
Bytes decode_seven_bit(ByteView packed);

}  // namespace brindmoor::durud
