/*
 * Finds the text to show the user in a failed answer's JSON body.
 */
#include "toneharbor/api_error_text.hpp"

#include "json/text_reader.hpp"

namespace brindmoor::toneharbor {

std::string api_error_text(std::string_view body) {
    if (const auto value = json::parse_json_value(body)) {
        for (const std::string_view key : {"error", "message"}) {
            const json::Value* member = value->find(key);
            // An "error" that is a number or an object is passed over, so "message" still gets its
            // turn.
            if (member != nullptr && member->is_string()) return *member->as_string();
        }
    }
    return "Parrow Gate API is experiencing downtime.";
}

}  // namespace brindmoor::toneharbor
