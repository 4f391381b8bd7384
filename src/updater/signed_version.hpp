#pragma once

// The version a package's signature vouches for. The manifest's own "version" is
// not signed, so whoever serves the manifest could offer an older, validly signed
// package under a later number; the version installed must be the one the signed
// trusted comment names.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::updater {

// The "version:" field of a trusted comment whose fields are separated by tabs
// ("timestamp:1700000000\tfile:brindmoor\tversion:1.4.0"); none when the comment has
// no such field, or more than one.
std::optional<std::string_view> signed_version(std::string_view trusted_comment);

// Succeeds when the trusted comment names exactly the manifest's version and that
// version is later than the running one. The comment counts only once its global
// signature has been verified. The error is a technical text for the log.
std::expected<void, std::string> check_signed_version(std::string_view trusted_comment,
                                                      std::string_view manifest_version,
                                                      std::string_view current_version);

}  // namespace brindmoor::updater
