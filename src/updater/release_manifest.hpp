#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::updater {

// The release manifest: {"version", "notes", "date", "url", "signature"}, the
// signature being Base64 of a minisign signature file.
struct ReleaseManifest {
    std::string version;
    std::optional<std::string> notes;
    std::optional<std::string> date;
    std::string url;
    std::string signature;
};

// The error is a technical text for the log.
std::expected<ReleaseManifest, std::string> parse_release_manifest(std::string_view text);

}  // namespace brindmoor::updater
