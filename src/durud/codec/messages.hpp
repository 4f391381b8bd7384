#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "durud/codec/bytes.hpp"

namespace brindmoor::durud {

// Commands and sub-commands of the amp's message protocol.
namespace amp_cmd {
inline constexpr std::uint8_t kWrite = 0x01;
inline constexpr std::uint8_t kRequest = 0x02;
inline constexpr std::uint8_t kReport = 0x03;
inline constexpr std::uint8_t kAck = 0x04;
inline constexpr std::uint8_t kAckAlt = 0x05;  // treated exactly as kAck
}  // namespace amp_cmd

namespace amp_sub {
inline constexpr std::uint8_t kPreset = 0x01;  // preset chunk, current tone, current-tone request
inline constexpr std::uint8_t kParameterChange = 0x04;
inline constexpr std::uint8_t kEffectSwap = 0x06;
inline constexpr std::uint8_t kEffectToggle = 0x15;
inline constexpr std::uint8_t kAmpText = 0x23;
inline constexpr std::uint8_t kFirmwareVersion = 0x2F;
inline constexpr std::uint8_t kParameterChanged = 0x37;
inline constexpr std::uint8_t kPresetSwitch = 0x38;
}  // namespace amp_sub

// Value markers shared by the edit bodies, the preset payload and its readers.
inline constexpr std::uint8_t kFloatMarker = 0xCA;
inline constexpr std::uint8_t kShortStringBase = 0xA0;  // 0xA0 + n: a text of n bytes follows
inline constexpr std::uint8_t kLongString = 0xD9;       // a length byte, then the text
inline constexpr std::uint8_t kCountBase = 0x90;        // 0x90 + n: n entries follow
inline constexpr std::uint8_t kEntrySeparator = 0x91;   // between a parameter index and its value
inline constexpr std::size_t kEntrySize = 7;            // index, separator, float marker, four bytes
inline constexpr std::uint8_t kEffectOn = 0xC3;
inline constexpr std::uint8_t kEffectOff = 0xC2;

// A dspId as the edit bodies carry it: n, 0xA0 + n, then the n bytes (n modulo 256).
void append_counted_name(std::string_view text, Bytes& out);

// Bodies of the live-edit messages; `trailing_zero` comes from the amp profile.
Bytes swap_effect_body(bool trailing_zero, std::string_view old_dsp_id, std::string_view new_dsp_id);
Bytes toggle_effect_body(bool trailing_zero, std::string_view dsp_id, bool active);
Bytes parameter_change_body(bool trailing_zero, std::string_view dsp_id, std::uint8_t index, float value);

// 0x01 followed by 31 zero bytes: the current-tone request.
Bytes fixed_request_body();
// 00 7F: the preset switch that makes the amp load an uploaded preset.
Bytes preset_switch_body();

}  // namespace brindmoor::durud
