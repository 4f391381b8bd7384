#pragma once

// The encodings the Parrow Gate clients put into URLs and forms.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brindmoor::toneharbor {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded: letters, digits, "*", "-", ".", "_" stay, a space
// becomes "+", every other byte "%" and two upper-case hexadecimal digits.
std::string form_encode(std::string_view text);

// "k1=v1&k2=v2" in the given order, each key and value form-encoded.
std::string form_encode_pairs(const FormPairs& pairs);

// Reverses form encoding: "+" is a space, "%XX" a byte; a "%" without two hexadecimal
// digits stays as it is.
std::string form_decode(std::string_view text);

// One path segment: every byte but letters, digits, "-", ".", "_", "~" as "%XX".
std::string percent_encode_segment(std::string_view text);

}  // namespace brindmoor::toneharbor
