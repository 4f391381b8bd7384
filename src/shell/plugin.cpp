/*
 * Reads text from a page's argument object and writes lists of text as JSON.
 */
#include "shell/plugin.hpp"

#include "json/string_text.hpp"
#include "shell/gobject_ref.hpp"

namespace brindmoor::shell {

std::optional<std::string> string_argument(JSCValue* args, const char* name) {
    if (args == nullptr || !jsc_value_is_object(args)) return std::nullopt;
    GObjectRef<JSCValue> value(jsc_value_object_get_property(args, name));
    // A missing property comes back as an undefined value, so this test covers absence too;
    // numbers are not converted.
    if (!value || !jsc_value_is_string(value.get())) return std::nullopt;
    GString text(jsc_value_to_string(value.get()));
    return std::string(text.get());
}

std::string json_string_array(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const auto& text : texts) {
        // Longer than the opening bracket means an element came before.
        if (out.size() > 1) out += ",";
        json::append_json_string(out, text);
    }
    return out + "]";
}

}  // namespace brindmoor::shell
