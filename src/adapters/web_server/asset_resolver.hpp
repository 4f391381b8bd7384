#pragma once

// From a request path to the file to send: fallback chain to the page, content
// type, and the policy header for HTML.

#include <optional>
#include <string>
#include <string_view>

#include "adapters/web_server/asset_table.hpp"
#include "adapters/web_server/page_policy.hpp"

namespace brindmoor::adapters {

struct ResolvedAsset {
    std::string body;
    std::string content_type;
    std::optional<std::string> policy;  // present only for HTML
};

class AssetResolver {
  public:
    // policy: the configured content security policy, or nothing for none.
    AssetResolver(AssetTable table, std::optional<std::string> policy, NonceSource nonce = system_nonce);

    // Tries "/<name>", "/<name>.html", "/<name>/index.html", then "/index.html";
    // nothing only when none of them is in the table.
    std::optional<ResolvedAsset> resolve(std::string_view path) const;

  private:
    AssetTable table_;
    std::optional<std::string> policy_;
    NonceSource nonce_;
};

}  // namespace brindmoor::adapters
