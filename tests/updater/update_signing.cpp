/*
 * Generates an Ed25519 key per signer and writes key and signature texts in the minisign layout,
 * so that tests can start from valid input and spoil one part of it. Key and signature payloads
 * both begin with a two-byte algorithm and the signer's key id, which ties them together. A
 * signature file is signed twice: first the package or its digest, then that signature joined with
 * the trusted comment.
 */
#include "updater/update_signing.hpp"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace brindmoor::test {
namespace {

EVP_PKEY* as_key(void* key) { return static_cast<EVP_PKEY*>(key); }

std::string key_id_hex(const std::array<std::uint8_t, 8>& key_id) {
    // minisign prints the key id as a little-endian number.
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    // Starting from the last byte puts the most significant digits first: {1, 2, 3, 4, 5, 6, 7, 8}
    // becomes 0807060504030201.
    for (auto byte = key_id.rbegin(); byte != key_id.rend(); ++byte) {
        hex += digits[*byte >> 4];
        hex += digits[*byte & 0xF];
    }
    return hex;
}

}  // namespace

std::string base64(std::string_view bytes) {
    // EVP_EncodeBlock also writes a terminating NUL, hence the extra byte, which the resize drops:
    // 42 input bytes need 57 here and leave 56.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string blake2b512(std::string_view bytes) {
    // The digest is 64 raw bytes, not hex, because it is signed as it stands.
    std::string digest(64, '\0');
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(digest.data()), &length, EVP_blake2b512(),
               nullptr);
    return digest;
}

UpdateSigningKey::UpdateSigningKey(std::array<std::uint8_t, 8> key_id) : key_id_(key_id), key_(nullptr) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (key == nullptr) throw std::runtime_error("Ed25519 key generation failed");
    key_ = key;
}

// The signer is the key's only owner; copying is deleted in the class, so the key is freed once.
UpdateSigningKey::~UpdateSigningKey() { EVP_PKEY_free(as_key(key_)); }

std::string UpdateSigningKey::public_key_file() const {
    std::string raw(32, '\0');
    std::size_t length = raw.size();
    EVP_PKEY_get_raw_public_key(as_key(key_), reinterpret_cast<unsigned char*>(raw.data()), &length);
    // 2 + 8 + 32 = 42 bytes, which Base64 encodes without padding.
    const std::string line = "Ed" + std::string(key_id_.begin(), key_id_.end()) + raw;
    return "untrusted comment: minisign public key " + key_id_hex(key_id_) + "\n" + base64(line) + "\n";
}

std::string UpdateSigningKey::configured_key() const { return base64(public_key_file()); }

std::string UpdateSigningKey::sign(std::string_view message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::string signature(64, '\0');
    std::size_t length = signature.size();
    // Ed25519 does its own hashing, so the digest argument must be null and the message goes in
    // whole through one EVP_DigestSign call.
    EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, as_key(key_));
    EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(message.data()), message.size());
    return signature;
}

std::string UpdateSigningKey::signature_file(std::string_view package, std::string_view algorithm,
                                             std::string_view trusted_comment) const {
    // Any algorithm other than "ED" signs the package bytes themselves, including unknown ones
    // such as "EX".
    const std::string signature = sign(algorithm == "ED" ? blake2b512(package) : std::string(package));
    // The second signature covers the 64 raw signature bytes followed by the comment text, without
    // the "trusted comment: " label. Changing either one invalidates it.
    const std::string global = sign(signature + std::string(trusted_comment));
    return "untrusted comment: signature from minisign secret key\n" +
           base64(std::string(algorithm) + std::string(key_id_.begin(), key_id_.end()) + signature) + "\n" +
           "trusted comment: " + std::string(trusted_comment) + "\n" + base64(global) + "\n";
}

}  // namespace brindmoor::test
