/*
 * Reads message bodies that start with a counted name and, apart from the firmware version, builds
 * on one name reader. That reader moves the cursor past the name, and the report readers take what
 * follows from there. Bytes after the expected fields are ignored.
 */
#include "durud/codec/received_bodies.hpp"

#include "durud/codec/messages.hpp"
#include "durud/codec/wire_float.hpp"

namespace brindmoor::durud {
namespace {
constexpr std::uint8_t kFirmwareMarker = 0xCE;
constexpr std::size_t kFirmwareParts = 4;
}  // namespace

std::optional<std::string> read_counted_name(ByteCursor& cursor) {
    if (cursor.remaining() < 2) {
        return std::nullopt;
    }
    const std::uint8_t length = cursor.peek();
    // The difference is cut to eight bits, so the two bytes agree modulo 256: 05 A5 gives five
    // characters, and 80 20 gives 128 because 0x20 - 0xA0 wraps to 0x80. The first check
    // guarantees two bytes, so the subtraction of 2 cannot wrap.
    if (static_cast<std::uint8_t>(cursor.peek(1) - kShortStringBase) != length ||
        cursor.remaining() - 2 < length) {
        return std::nullopt;
    }
    cursor.pos += 2;
    return read_printable_string(cursor, length);
}

std::optional<ReportedToggle> read_toggle_report(ByteView body) {
    ByteCursor cursor{body};
    auto name = read_counted_name(cursor);
    if (!name || cursor.at_end()) {
        return std::nullopt;
    }
    const std::uint8_t state = cursor.take();
    if (state != kEffectOn && state != kEffectOff) {
        return std::nullopt;
    }
    return ReportedToggle{std::move(*name), state == kEffectOn};
}

std::optional<ReportedSwap> read_swap_report(ByteView body) {
    ByteCursor cursor{body};
    auto old_name = read_counted_name(cursor);
    if (!old_name) {
        return std::nullopt;
    }
    // The second name begins where the first one ended, so the order of the two reads decides
    // which is old and which is new.
    auto new_name = read_counted_name(cursor);
    if (!new_name) {
        return std::nullopt;
    }
    return ReportedSwap{std::move(*old_name), std::move(*new_name)};
}

std::optional<ReportedParameter> read_parameter_report(ByteView body) {
    ByteCursor cursor{body};
    auto name = read_counted_name(cursor);
    constexpr std::size_t kTail = 6;  // index, 0xCA, four float bytes
    if (!name || cursor.remaining() < kTail || cursor.peek(1) != kFloatMarker) {
        return std::nullopt;
    }
    const std::uint8_t index = cursor.peek();
    // The cursor runs over `body` itself, so its position is also an index into it; the tail check
    // covers the four bytes read here.
    const float value = read_f32_be(&body[cursor.pos + 2]);
    return ReportedParameter{std::move(*name), index, value};
}

std::optional<std::string> read_amp_text(ByteView body) {
    ByteCursor cursor{body};
    return read_counted_name(cursor);
}

std::optional<std::string> read_firmware_version(ByteView body) {
    if (body.size() < 1 + kFirmwareParts || body[0] != kFirmwareMarker) {
        return std::nullopt;
    }
    std::string text;
    for (std::size_t i = 1; i <= kFirmwareParts; ++i) {
        if (i > 1) {
            text.push_back('.');
        }
        text += std::to_string(body[i]);
    }
    return text;
}

}  // namespace brindmoor::durud
