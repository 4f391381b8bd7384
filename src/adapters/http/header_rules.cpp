/*
 * Checks header names and values character by character and reports the first header that fails,
 * its name before its value.
 */
#include "adapters/http/header_rules.hpp"

#include <algorithm>
#include <cctype>

namespace brindmoor::adapters {

bool is_valid_header_name(std::string_view name) {
    static constexpr std::string_view token_symbols = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || token_symbols.find(c) != std::string_view::npos;
    });
}

bool is_valid_header_value(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        // As a signed char, 0x80 and above would be negative and count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

std::optional<std::string> header_problem(const std::vector<core::HttpHeader>& headers) {
    for (const auto& header : headers) {
        if (!is_valid_header_name(header.name)) {
            // Unlike the message below, this one leaves out the name, which may hold control
            // characters.
            return "invalid header name";
        }
        if (!is_valid_header_value(header.value)) {
            return "invalid value for header " + header.name;
        }
    }
    return std::nullopt;
}

}  // namespace brindmoor::adapters
