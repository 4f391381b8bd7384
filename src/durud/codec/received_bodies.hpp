#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "durud/codec/byte_cursor.hpp"

namespace brindmoor::durud {

// The bodies the amp sends, as far as the session reads them. Every reader answers none for a
// body that does not read, never an error.

struct ReportedToggle {
    std::string dsp_id;
    bool active = false;
};

struct ReportedSwap {
    std::string old_dsp_id;
    std::string new_dsp_id;
};

struct ReportedParameter {
    std::string dsp_id;
    std::uint8_t index = 0;
    float value = 0.0f;
};

// A counted name is taken only when its second byte minus 0xA0 equals its first byte and that
// many bytes follow; its text is printable ASCII.
std::optional<std::string> read_counted_name(ByteCursor& cursor);

std::optional<ReportedToggle> read_toggle_report(ByteView body);
std::optional<ReportedSwap> read_swap_report(ByteView body);
std::optional<ReportedParameter> read_parameter_report(ByteView body);
std::optional<std::string> read_amp_text(ByteView body);
// CE a b c d gives "a.b.c.d"; a shorter body or another first byte gives none.
std::optional<std::string> read_firmware_version(ByteView body);

}  // namespace brindmoor::durud
