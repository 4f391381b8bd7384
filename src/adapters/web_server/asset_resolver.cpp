/*
 * Maps a request path to an entry of the asset table by trying a fixed list of names, then
 * prepares its body. HTML is sanitized as UTF-8 and, when a policy is configured, rewritten
 * together with its policy header; other files pass through unchanged.
 */
#include "adapters/web_server/asset_resolver.hpp"

#include <array>

#include "adapters/web_server/content_type.hpp"
#include "adapters/web_server/text_decoding.hpp"
#include "core/utf8_text.hpp"

namespace brindmoor::adapters {
namespace {

// One trailing slash goes before decoding and one leading slash after it: "/docs/" becomes "docs",
// and "/" becomes "index.html".
std::string requested_name(std::string_view path) {
    if (path.ends_with('/')) path.remove_suffix(1);
    std::string decoded = percent_decode(path);
    if (decoded.empty()) return "index.html";
    if (decoded.starts_with('/')) decoded.erase(0, 1);
    return decoded;
}

}  // namespace

AssetResolver::AssetResolver(AssetTable table, std::optional<std::string> policy, NonceSource nonce)
    : table_(table), policy_(std::move(policy)), nonce_(std::move(nonce)) {}

std::optional<ResolvedAsset> AssetResolver::resolve(std::string_view path) const {
    const std::string name = requested_name(path);
    // The order decides: an exact file wins over a page, and unknown paths end at the root index.
    const std::array<std::string, 4> candidates = {"/" + name, "/" + name + ".html",
                                                   "/" + name + "/index.html", "/index.html"};
    for (const auto& key : candidates) {
        if (!table_.contains(key)) continue;
        auto bytes = table_.lookup(key);
        // A listed entry that cannot be read ends the search; it does not fall through to another
        // page.
        if (!bytes) return std::nullopt;
        ResolvedAsset asset;
        if (key.ends_with(".html")) {
            std::string text = core::sanitize_utf8(*bytes);
            if (policy_) {
                auto policed = police_page(std::move(text), *policy_, table_.hash_sources(key), nonce_);
                text = std::move(policed.text);
                asset.policy = std::move(policed.header);
            }
            asset.body = std::move(text);
        } else {
            asset.body = std::move(*bytes);
        }
        asset.content_type = std::string(content_type_for(name, asset.body));
        return asset;
    }
    return std::nullopt;
}

}  // namespace brindmoor::adapters
