#include "json/string_text.hpp"

#include <array>

namespace brindmoor::json {
namespace {

// The escape of each byte that must not appear as it is; empty for the others.
constexpr std::array<std::string_view, 256> escapes = [] {
    std::array<std::string_view, 256> table{};
    constexpr std::string_view control_escapes[0x20] = {
        "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
        "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
        "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
        "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f"};
    for (std::size_t byte = 0; byte < 0x20; ++byte) table[byte] = control_escapes[byte];
    table['"'] = "\\\"";
    table['\\'] = "\\\\";
    return table;
}();

std::string_view escape_of(char c) {
    return escapes[static_cast<unsigned char>(c)];
}

}  // namespace

bool needs_no_escape(std::string_view text) {
    for (const char c : text) {
        if (!escape_of(c).empty()) return false;
    }
    return true;
}

void append_json_string(std::string& out, std::string_view text) {
    if (needs_no_escape(text)) {
        // The common case in one step: quotation marks and the text as it is.
        // The size handed to the callback is not used: libstdc++ 12 passes the grown
        // capacity there when it had to reallocate.
        const std::size_t at = out.size();
        const std::size_t end = at + text.size() + 2;
        out.resize_and_overwrite(end, [&](char* data, std::size_t) {
            data[at] = '"';
            text.copy(data + at + 1, text.size());
            data[end - 1] = '"';
            return end;
        });
        return;
    }
    out.push_back('"');
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view escape = escape_of(text[i]);
        if (escape.empty()) continue;
        out.append(text.substr(run_start, i - run_start));
        out.append(escape);
        run_start = i + 1;
    }
    out.append(text.substr(run_start));
    out.push_back('"');
}

}  // namespace brindmoor::json
