#pragma once

// Update keys and minisign signatures made on the spot with OpenSSL, for tests
// of the updater.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace brindmoor::test {

class UpdateSigningKey {
  public:
    // A fresh Ed25519 key with the given 8-byte key id.
    explicit UpdateSigningKey(std::array<std::uint8_t, 8> key_id);
    ~UpdateSigningKey();
    UpdateSigningKey(const UpdateSigningKey&) = delete;
    UpdateSigningKey& operator=(const UpdateSigningKey&) = delete;

    // Base64 of the two-line public-key file, as the build setting holds it.
    std::string configured_key() const;
    // The public-key file itself.
    std::string public_key_file() const;

    // A signature file: `algorithm` "ED" signs the BLAKE2b-512 digest, "Ed" the bytes.
    std::string signature_file(std::string_view package, std::string_view algorithm,
                               std::string_view trusted_comment = "timestamp:1700000000\tfile:brindmoor") const;

    std::string sign(std::string_view message) const;

  private:
    std::array<std::uint8_t, 8> key_id_;
    void* key_;  // EVP_PKEY
};

std::string base64(std::string_view bytes);
std::string blake2b512(std::string_view bytes);

}  // namespace brindmoor::test
