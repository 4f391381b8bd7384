#pragma once

// The Content-Security-Policy header of a served page: the configured policy
// with script-src (and style-src) extended by the page's nonces and hashes.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "adapters/web_server/asset_table.hpp"

namespace brindmoor::adapters {

// Placeholders a page may carry where a fresh nonce belongs.
inline constexpr std::string_view kScriptNoncePlaceholder = "__BRINDMOOR_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__BRINDMOOR_STYLE_NONCE__";

// Fresh random numbers for nonces; the real one reads the system's random source.
using NonceSource = std::function<std::uint64_t()>;
std::uint64_t system_nonce();

struct PolicedPage {
    std::string text;    // the page with every nonce placeholder filled in
    std::string header;  // the Content-Security-Policy header value
};

// Fills the page's nonce placeholders and writes the policy header: directives
// as configured, "script-src" (created when missing) given "'self'", the nonces
// in page order and the script hashes; likewise "style-src" for styles. A
// directive that gains nothing stays as configured.
PolicedPage police_page(std::string page, std::string_view policy, std::span<const HashSource> hashes,
                        const NonceSource& nonce);

}  // namespace brindmoor::adapters
