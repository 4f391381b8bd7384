/*
 * Lays out the bodies of edit and request messages, ready to be framed. The edit bodies share one
 * name encoding and differ in what follows it.
 */
#include "durud/codec/messages.hpp"

#include "durud/codec/wire_float.hpp"

namespace brindmoor::durud {
namespace {
constexpr std::size_t kFixedRequestSize = 32;
}  // namespace

// "Twin" becomes 04 A4 54 77 69 6E. The length is cut to one byte but the whole text is appended,
// so the two agree only up to 255 bytes.
void append_counted_name(std::string_view text, Bytes& out) {
    const auto length = static_cast<std::uint8_t>(text.size());
    out.push_back(length);
    out.push_back(static_cast<std::uint8_t>(kShortStringBase + length));
    out.insert(out.end(), text.begin(), text.end());
}

Bytes swap_effect_body(bool trailing_zero, std::string_view old_dsp_id, std::string_view new_dsp_id) {
    Bytes body;
    append_counted_name(old_dsp_id, body);
    append_counted_name(new_dsp_id, body);
    if (trailing_zero) {
        body.push_back(0x00);
    }
    return body;
}

Bytes toggle_effect_body(bool trailing_zero, std::string_view dsp_id, bool active) {
    Bytes body;
    append_counted_name(dsp_id, body);
    body.push_back(active ? kEffectOn : kEffectOff);
    if (trailing_zero) {
        body.push_back(0x00);
    }
    return body;
}

// For "Twin" this gives 6 name bytes, the index, the marker and 4 value bytes: 12, or 13 with the
// trailing zero.
Bytes parameter_change_body(bool trailing_zero, std::string_view dsp_id, std::uint8_t index, float value) {
    Bytes body;
    append_counted_name(dsp_id, body);
    body.push_back(index);
    body.push_back(kFloatMarker);
    append_f32_be(value, body);
    if (trailing_zero) {
        body.push_back(0x00);
    }
    return body;
}

Bytes fixed_request_body() {
    Bytes body(kFixedRequestSize, 0x00);
    body[0] = 0x01;
    return body;
}

Bytes preset_switch_body() {
    return Bytes{0x00, 0x7F};
}

}  // namespace brindmoor::durud
