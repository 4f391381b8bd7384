#pragma once

// The minisign key and signature files that update packages come with.

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace brindmoor::updater {

using KeyId = std::array<std::uint8_t, 8>;
using Ed25519Key = std::array<std::uint8_t, 32>;
using Ed25519Signature = std::array<std::uint8_t, 64>;

struct PublicKey {
    KeyId key_id{};
    Ed25519Key key{};
};

enum class SignedContent {
    file,            // "Ed": the signature is over the file itself
    blake2b_digest,  // "ED": the signature is over the file's BLAKE2b-512 digest
};

struct PackageSignature {
    SignedContent content = SignedContent::blake2b_digest;
    KeyId key_id{};
    Ed25519Signature signature{};
    // The text after "trusted comment: ", covered by the global signature.
    std::string trusted_comment;
    // Over the signature followed by the trusted comment.
    Ed25519Signature global_signature{};
};

// A public-key file: an untrusted comment line, then the Base64 key line.
std::expected<PublicKey, std::string> parse_public_key_file(std::string_view text);

// The configured key: Base64 of a public-key file.
std::expected<PublicKey, std::string> decode_configured_key(std::string_view base64);

// A signature file: untrusted comment, signature line, trusted comment, global signature line.
std::expected<PackageSignature, std::string> parse_signature_file(std::string_view text);

}  // namespace brindmoor::updater
