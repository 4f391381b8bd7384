/*
 * Parses the manifest as JSON and copies its text members into a ReleaseManifest. Version, url and
 * signature must be there, while notes and date may be absent; the contents of these texts are not
 * examined here.
 */
#include "updater/release_manifest.hpp"

#include "json/text_reader.hpp"

namespace brindmoor::updater {
namespace {

// The pointer leads into the manifest and is valid while that lives. Null covers both a missing
// member and one without text, so the caller cannot tell them apart.
const std::string* text_member(const json::Value& manifest, std::string_view key) {
    const json::Value* value = manifest.find(key);
    return value != nullptr ? value->as_string() : nullptr;
}

// A value that is not text counts as absent instead of refusing the manifest.
std::optional<std::string> optional_text(const json::Value& manifest, std::string_view key) {
    const std::string* text = text_member(manifest, key);
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

}  // namespace

std::expected<ReleaseManifest, std::string> parse_release_manifest(std::string_view text) {
    auto parsed = json::parse_json_value(text);
    if (!parsed || !parsed->is_object()) return std::unexpected("the release manifest is not a JSON object");
    // Refused because a lookup by key could otherwise settle on either of two values.
    if (parsed->as_object()->has_duplicate_keys()) return std::unexpected("the release manifest repeats a key");
    const std::string* version = text_member(*parsed, "version");
    const std::string* url = text_member(*parsed, "url");
    const std::string* signature = text_member(*parsed, "signature");
    if (version == nullptr || url == nullptr || signature == nullptr) {
        return std::unexpected("the release manifest lacks its version, url or signature");
    }
    return ReleaseManifest{.version = *version,
                           .notes = optional_text(*parsed, "notes"),
                           .date = optional_text(*parsed, "date"),
                           .url = *url,
                           .signature = *signature};
}

}  // namespace brindmoor::updater
