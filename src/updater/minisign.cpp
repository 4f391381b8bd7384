/*
 * Splits minisign text files into lines, decodes their Base64 lines and cuts the bytes into
 * fixed-size fields. The parsers check structure, sizes and algorithm tags and answer an error
 * text at the first mismatch; they verify no signature and compare no key ids. Their results own
 * their data, so the input may be released afterwards.
 */
#include "updater/minisign.hpp"

#include <algorithm>
#include <vector>

#include "updater/base64.hpp"

namespace brindmoor::updater {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// A two-byte algorithm tag, the key id and the key, 42 bytes in all; the offsets 2 and 10 used
// below follow from this layout.
constexpr std::size_t kPublicKeyBytes = 2 + 8 + 32;
constexpr std::size_t kSignatureBytes = 2 + 8 + 64;

// The file's lines without their line ends; a last line end is optional.
std::vector<std::string_view> lines_of(std::string_view text) {
    // The lines are views into the text, which must outlive them. A final "\n" adds no line, but a
    // blank line counts, so an extra one at the end makes the parsers refuse the file.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

template <std::size_t N>
std::array<std::uint8_t, N> bytes_at(const std::string& bytes, std::size_t offset) {
    // The bytes from offset to offset + N must exist; callers compare the decoded size before they
    // cut out fields.
    std::array<std::uint8_t, N> out{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), N, out.begin());
    return out;
}

}  // namespace

std::expected<PublicKey, std::string> parse_public_key_file(std::string_view text) {
    const auto lines = lines_of(text);
    if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) {
        return std::unexpected("the update key is not a minisign public key file");
    }
    const auto bytes = decode_base64(lines[1]);
    if (!bytes || bytes->size() != kPublicKeyBytes || !bytes->starts_with("Ed")) {
        return std::unexpected("the update key's key line is not an Ed25519 public key");
    }
    return PublicKey{.key_id = bytes_at<8>(*bytes, 2), .key = bytes_at<32>(*bytes, 10)};
}

// The key is wrapped twice: this layer of Base64 yields the whole key file, whose second line is
// Base64 again.
std::expected<PublicKey, std::string> decode_configured_key(std::string_view base64) {
    if (base64.empty()) return std::unexpected("no update key is configured");
    const auto file = decode_base64(base64);
    if (!file) return std::unexpected("the configured update key is not Base64");
    return parse_public_key_file(*file);
}

std::expected<PackageSignature, std::string> parse_signature_file(std::string_view text) {
    const auto lines = lines_of(text);
    if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
        return std::unexpected("the package signature is not a minisign signature file");
    }
    const auto signature = decode_base64(lines[1]);
    if (!signature || signature->size() != kSignatureBytes) {
        return std::unexpected("the package signature line does not hold a signature");
    }
    PackageSignature parsed;
    // The tags differ in case alone, and the case decides what the signature covers, so the
    // comparison must stay case-sensitive.
    if (signature->starts_with("ED")) {
        parsed.content = SignedContent::blake2b_digest;
    } else if (signature->starts_with("Ed")) {
        parsed.content = SignedContent::file;
    } else {
        return std::unexpected("the package signature uses an unknown algorithm");
    }
    const auto global = decode_base64(lines[3]);
    // This line is a bare 64-byte signature without tag or key id, hence the offset 0 below.
    if (!global || global->size() != parsed.global_signature.size()) {
        return std::unexpected("the package signature's global signature line does not hold a signature");
    }
    parsed.key_id = bytes_at<8>(*signature, 2);
    parsed.signature = bytes_at<64>(*signature, 10);
    // Prefix and line end are left out, while other spaces are kept, since the global signature
    // covers this text exactly.
    parsed.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
    parsed.global_signature = bytes_at<64>(*global, 0);
    return parsed;
}

}  // namespace brindmoor::updater
