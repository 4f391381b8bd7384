#pragma once

#include <string>
#include <string_view>

namespace brindmoor::json {

// Appends `text` as a JSON string: a quotation mark, the text, a quotation mark. Inside,
// the quotation mark and the backslash get a backslash before them; U+0008, U+0009,
// U+000A, U+000C and U+000D become \b, \t, \n, \f and \r; every other character below
// U+0020 becomes \u00 and two lower-case hexadecimal digits (\u001f). Everything else,
// the slash, U+007F and all non-ASCII bytes included, is copied as it is: the text is
// expected to be UTF-8 and is not re-encoded.
void append_json_string(std::string& out, std::string_view text);

// Whether `text` is written as it is between the quotation marks.
bool needs_no_escape(std::string_view text);

}  // namespace brindmoor::json
