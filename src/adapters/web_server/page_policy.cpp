/*
 * Builds the Content-Security-Policy header for one page while filling the page's nonce
 * placeholders. The configured policy is split into directives, the placeholders are replaced by
 * fresh numbers, and those same numbers join the matching hashes in the script and style
 * directives before the list is written back as text. Page and header therefore belong together: a
 * nonce in one is valid only with the other.
 */
#include "adapters/web_server/page_policy.hpp"

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

namespace brindmoor::adapters {
namespace {

struct Directive {
    std::string name;
    std::vector<std::string> sources;
};

// Splits at semicolons, then at white space: "default-src 'self'; img-src data:" gives two
// directives with one source each. Parts without a word are dropped.
std::vector<Directive> parse_policy(std::string_view policy) {
    std::vector<Directive> directives;
    std::size_t start = 0;
    while (start <= policy.size()) {
        // The last part has no semicolon; the minimum turns npos into the policy's length, and
        // start then moves past it and ends the loop.
        const auto end = std::min(policy.find(';', start), policy.size());
        std::istringstream words{std::string(policy.substr(start, end - start))};
        Directive directive;
        if (words >> directive.name) {
            for (std::string source; words >> source;) directive.sources.push_back(source);
            directives.push_back(std::move(directive));
        }
        start = end + 1;
    }
    return directives;
}

// Replaces each placeholder with its own fresh number; answers them in page order.
std::vector<std::string> fill_nonces(std::string& page, std::string_view placeholder,
                                     const NonceSource& nonce) {
    std::vector<std::string> nonces;
    for (auto at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at)) {
        nonces.push_back(std::to_string(nonce()));
        page.replace(at, placeholder.size(), nonces.back());
        // The search goes on behind the inserted number, so text already filled in is not scanned
        // again.
        at += nonces.back().size();
    }
    return nonces;
}

void extend_directive(std::vector<Directive>& directives, std::string_view name,
                      const std::vector<std::string>& nonces, std::span<const HashSource> hashes,
                      HashKind kind) {
    const bool any_hash = std::ranges::any_of(hashes, [&](const HashSource& h) { return h.kind == kind; });
    // Creating a directive with nothing to add would still change the policy, since a browser
    // stops using default-src for scripts once script-src exists.
    if (nonces.empty() && !any_hash) return;
    auto found = std::ranges::find(directives, name, &Directive::name);
    if (found == directives.end()) {
        directives.push_back(Directive{std::string(name), {}});
        // Adding an element may move the vector's storage, so the iterator is taken anew.
        found = std::prev(directives.end());
    }
    auto& sources = found->sources;
    if (std::ranges::find(sources, "'self'") == sources.end()) sources.emplace_back("'self'");
    for (const auto& n : nonces) sources.push_back("'nonce-" + n + "'");
    for (const auto& h : hashes) {
        if (h.kind == kind) sources.emplace_back(h.source);
    }
}

// Single spaces and "; " replace the configured spacing, so "a  b ;c" is written as "a b; c".
std::string write_policy(const std::vector<Directive>& directives) {
    std::string header;
    for (const auto& directive : directives) {
        if (!header.empty()) header += "; ";
        header += directive.name;
        for (const auto& source : directive.sources) header += " " + source;
    }
    return header;
}

}  // namespace

std::uint64_t system_nonce() {
    std::random_device device;  // reads the kernel's random source on Linux
    // Each call gives 32 bits; the two are joined into one 64-bit number, so 1 and 2 become
    // 0x100000002.
    return (static_cast<std::uint64_t>(device()) << 32) | device();
}

PolicedPage police_page(std::string page, std::string_view policy, std::span<const HashSource> hashes,
                        const NonceSource& nonce) {
    auto directives = parse_policy(policy);
    const auto script_nonces = fill_nonces(page, kScriptNoncePlaceholder, nonce);
    const auto style_nonces = fill_nonces(page, kStyleNoncePlaceholder, nonce);
    extend_directive(directives, "script-src", script_nonces, hashes, HashKind::script);
    extend_directive(directives, "style-src", style_nonces, hashes, HashKind::style);
    return PolicedPage{std::move(page), write_policy(directives)};
}

}  // namespace brindmoor::adapters
