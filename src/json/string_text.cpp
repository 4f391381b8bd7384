#include "json/string_text.hpp"

namespace brindmoor::json {
namespace {

// The escape of a byte that must not appear as it is, or "" for one that may.
std::string_view short_escape(char c) {
    switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\b':
            return "\\b";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\f':
            return "\\f";
        case '\r':
            return "\\r";
        default:
            return "";
    }
}

bool needs_escape(char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!needs_escape(c)) continue;
        out.append(text.substr(run_start, i - run_start));
        run_start = i + 1;
        if (const std::string_view escape = short_escape(c); !escape.empty()) {
            out.append(escape);
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        out.append("\\u00");
        out.push_back(hex_digits[byte >> 4]);
        out.push_back(hex_digits[byte & 0x0F]);
    }
    out.append(text.substr(run_start));
    out.push_back('"');
}

}  // namespace brindmoor::json
