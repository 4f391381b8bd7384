/*
 * Reads the version out of a trusted comment and holds the manifest to it. signed_version walks
 * the tab-separated fields, and check_signed_version then wants the same text as the manifest's
 * version and a later number than the running one.
 */
#include "updater/signed_version.hpp"

#include "updater/version_order.hpp"

namespace brindmoor::updater {

std::optional<std::string_view> signed_version(std::string_view trusted_comment) {
    constexpr std::string_view kField = "version:";
    std::optional<std::string_view> found;
    for (;;) {
        const auto tab = trusted_comment.find('\t');
        // Without a further tab, substr takes the whole rest, so the last field is examined before
        // the loop returns.
        const std::string_view field = trusted_comment.substr(0, tab);
        if (field.starts_with(kField)) {
            if (found) return std::nullopt;
            found = field.substr(kField.size());
        }
        if (tab == std::string_view::npos) return found;
        trusted_comment.remove_prefix(tab + 1);
    }
}

std::expected<void, std::string> check_signed_version(std::string_view trusted_comment,
                                                      std::string_view manifest_version,
                                                      std::string_view current_version) {
    const auto version = signed_version(trusted_comment);
    if (!version) return std::unexpected("the package's signature names no version");
    // Compared as text, so "1.4" and "1.4.0" differ here although is_later_version ranks them
    // equal.
    if (*version != manifest_version) {
        return std::unexpected("the package's signature is for version " + std::string(*version) +
                               ", not the manifest's " + std::string(manifest_version));
    }
    // An unreadable version gives an empty optional, which is unequal to true and so refused too.
    if (is_later_version(*version, current_version) != true) {
        return std::unexpected("the signed version " + std::string(*version) + " is not later than " +
                               std::string(current_version));
    }
    return {};
}

}  // namespace brindmoor::updater
