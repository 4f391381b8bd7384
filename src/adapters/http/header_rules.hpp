#pragma once

#include "core/http_exchange.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindmoor::adapters {

// A header name is an HTTP token: letters, digits and !#$%&'*+-.^_`|~.
bool is_valid_header_name(std::string_view name);

// A header value may hold visible characters, spaces, tabs and bytes of 0x80
// and above; never a line break, NUL or another control character, which
// could end the header early and smuggle in another one.
bool is_valid_header_value(std::string_view value);

// Why the headers cannot be sent, or none when all are valid.
std::optional<std::string> header_problem(const std::vector<core::HttpHeader>& headers);

}  // namespace brindmoor::adapters
