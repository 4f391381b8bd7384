/*
 * Turns request targets into plain text: one helper undoes percent escapes and repairs the result
 * to valid UTF-8, the other cuts a target down to its path, leaving escapes in place.
 */
#include "adapters/web_server/text_decoding.hpp"

#include "core/utf8_text.hpp"

namespace brindmoor::adapters {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The second digit sits at i + 2, so "%41" becomes 4 * 16 + 1 = 65, 'A', while "%4" is
        // copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            bytes.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            bytes.push_back(text[i]);
        }
    }
    // Repaired only after the loop, because one character may span several escapes, as in
    // "%C3%A9".
    return core::sanitize_utf8(bytes);
}

std::string_view request_path(std::string_view target) {
    if (const auto scheme_end = target.find("://");
        scheme_end != std::string_view::npos && !target.starts_with("/")) {
        const auto path_start = target.find('/', scheme_end + 3);
        target = path_start == std::string_view::npos ? std::string_view{} : target.substr(path_start);
    }
    target = target.substr(0, target.find_first_of("?#"));
    return target.empty() ? std::string_view("/") : target;
}

}  // namespace brindmoor::adapters
