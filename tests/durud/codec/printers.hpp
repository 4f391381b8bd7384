/*
 * Renders codec results as readable text for GoogleTest, which finds PrintTo by argument-dependent
 * lookup when an expectation fails. Optional values get a placeholder: a missing found_name prints
 * as "-" and a missing seq as -1.
 */
#pragma once

#include <concepts>
#include <cstdio>
#include <ostream>
#include <type_traits>

#include "durud/codec/amp_preset.hpp"
#include "durud/codec/decoder.hpp"

namespace brindmoor::durud {

// Table cases print as their name, which keeps test names and failure output readable.
template <class Case>
requires std::same_as < std::remove_cv_t<decltype(Case::name)>,
const char* > void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

inline void print_bytes(const Bytes& bytes, std::ostream* os) {
    // Holds exactly one byte's text: a space, two hex digits and the terminating null, so 0x0A
    // becomes " 0A".
    char buffer[4];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(buffer, sizeof buffer, " %02X", byte);
        *os << buffer;
    }
}

inline void PrintTo(const AmpEffect& effect, std::ostream* os) {
    *os << "{" << effect.dspId << (effect.active ? " on" : " off") << " values:";
    for (const float value : effect.values) *os << ' ' << value;
    *os << " found:" << effect.found_name.value_or("-") << "}";
}

inline void PrintTo(const DecodedMessage& message, std::ostream* os) {
    *os << "{cmd " << int(message.cmd) << " sub " << int(message.sub) << " seq "
        << (message.seq ? int(*message.seq) : -1) << " data";
    print_bytes(message.data, os);
    *os << "}";
}

}  // namespace brindmoor::durud
