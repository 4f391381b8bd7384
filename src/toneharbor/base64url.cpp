/*
 * Converts bytes to URL-safe Base64 text and back by shifting through a small bit buffer, where
 * held counts the low bits not yet written out. The encoder writes no padding; the decoder takes
 * text with or without it and returns nothing on the first rule broken.
 */
#include "toneharbor/base64url.hpp"

#include <array>
#include <cstdint>

namespace brindmoor::toneharbor {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int sextet(char c) {
    const auto found = kAlphabet.find(c);
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

}  // namespace

std::string base64url_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t bits = 0;
    int held = 0;
    for (const char byte : bytes) {
        // Without the unsigned cast, a byte of 0x80 or more could sign-extend and overwrite the
        // bits still held.
        bits = (bits << 8) | static_cast<unsigned char>(byte);
        held += 8;
        while (held >= 6) {
            held -= 6;
            out.push_back(kAlphabet[(bits >> held) & 0x3F]);
        }
    }
    // One byte leaves 2 bits over, two bytes leave 4; zeros fill the last sextet from the right.
    if (held > 0) out.push_back(kAlphabet[(bits << (6 - held)) & 0x3F]);
    return out;
}

std::optional<std::string> base64url_decode(std::string_view text) {
    // Padding is stripped only at a full multiple of four, so "QQ==" decodes while "QQ=" fails on
    // its "=".
    if (text.size() % 4 == 0 && !text.empty()) {
        // Padding only ever completes the last group of four.
        std::size_t pad = 0;
        while (pad < 2 && text[text.size() - 1 - pad] == '=') ++pad;
        text.remove_suffix(pad);
        if (pad > 0 && text.size() % 4 == 0) return std::nullopt;
    }
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const int value = sextet(c);
        if (value < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<char>((bits >> held) & 0xFF));
        }
    }
    // Leftover bits must be zero: "QQ" gives "A", while "QR" leaves a 1 in its four spare bits and
    // is refused.
    if ((bits & ((1U << held) - 1)) != 0) return std::nullopt;
    return out;
}

}  // namespace brindmoor::toneharbor
