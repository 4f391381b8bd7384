// Prints the effect catalogue as a JSON array of rows
// {"dspId", "name", "category", "params"} in table order, to the named file.
#include <fstream>
#include <iostream>
#include <string>

#include "durud/codec/catalogue.hpp"
#include "json/string_text.hpp"

namespace {

std::string catalogue_json() {
    using brindmoor::json::append_json_string;
    std::string out = "[\n";
    bool first_row = true;
    for (const auto& row : brindmoor::durud::effect_catalogue()) {
        // The separator is written before each row but the first, so no comma trails the last one.
        // An empty catalogue still gives a valid empty array.
        out += first_row ? "  {" : ",\n  {";
        first_row = false;
        out += "\"dspId\":";
        append_json_string(out, row.dspId);
        out += ",\"name\":";
        append_json_string(out, row.display_name);
        out += ",\"category\":";
        append_json_string(out, brindmoor::durud::effect_kind_word(row.kind));
        out += ",\"params\":[";
        for (std::size_t i = 0; i < row.param_names.size(); ++i) {
            if (i > 0) out += ",";
            append_json_string(out, row.param_names[i]);
        }
        out += "]}";
    }
    return out + "\n]\n";
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 when the file could not be written and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: catalogue_dump <output.json>\n";
        return 2;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << catalogue_json();
    // Closed before the check because buffered output may fail only when it is flushed. A failed
    // open is caught by the same check.
    file.close();
    if (!file) {
        std::cerr << "could not write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
