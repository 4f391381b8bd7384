/*
 * Turns readable test data into Bytes, from hex text, plain characters or joined pieces, so that
 * the codec tests can spell out payloads.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "durud/codec/bytes.hpp"

namespace brindmoor::durud::testing {

// Bytes from hexadecimal text as the examples write it: "F0 01 | 05"; spaces and bars ignored.
inline Bytes hex(std::string_view text) {
    Bytes out;
    // Holds the first digit of a byte until its partner arrives; -1 means none is waiting, since 0
    // is a real digit.
    int high = -1;
    for (const char c : text) {
        // Separators leave a waiting digit in place, so "0 1" still gives the single byte 01.
        if (c == ' ' || c == '|' || c == '\n') {
            continue;
        }
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            throw std::invalid_argument("not a hex digit");
        }
        if (high < 0) {
            high = digit;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0) {
        throw std::invalid_argument("odd number of hex digits");
    }
    return out;
}

// Adds no length prefix or terminator; callers write the prefix themselves, such as AE before a
// 14-character id.
inline Bytes ascii(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace brindmoor::durud::testing
