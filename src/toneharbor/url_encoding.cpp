/*
 * Turns text into URL-ready ASCII one byte at a time, and form text back into bytes. The two
 * encoders differ in their unescaped sets and in the space, so their results are not
 * interchangeable: a space is "+" in a form but "%20" in a path segment.
 */
#include "toneharbor/url_encoding.hpp"

namespace brindmoor::toneharbor {
namespace {

constexpr std::string_view kHex = "0123456789ABCDEF";

// Tests ASCII ranges directly, so the locale has no influence and bytes of multi-byte characters
// get escaped.
bool is_alphanumeric(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Byte 0xE9 splits into 14 and 9 and becomes "%E9". The unsigned type keeps the shifted value
// within 0 to 15, as the table index requires.
void append_escaped(std::string& out, unsigned char c) {
    out.push_back('%');
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0x0F]);
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string form_encode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (is_alphanumeric(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            out.push_back(byte);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            append_escaped(out, c);
        }
    }
    return out;
}

std::string form_encode_pairs(const FormPairs& pairs) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        // Each pair adds at least "=", so a non-empty output means that a pair came before, even
        // one with an empty key and value.
        if (!out.empty()) out.push_back('&');
        out += form_encode(key);
        out.push_back('=');
        out += form_encode(value);
    }
    return out;
}

std::string form_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
                   hex_value(text[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a literal "+", which is not looked at again and so
            // does not turn into a space.
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string percent_encode_segment(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (is_alphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(byte);
        } else {
            append_escaped(out, c);
        }
    }
    return out;
}

}  // namespace brindmoor::toneharbor
