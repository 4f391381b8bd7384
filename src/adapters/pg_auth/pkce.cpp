/*
 * Makes the one-time secrets of a sign-in from OpenSSL's random generator and derives the
 * challenge from the verifier. Failures of the library are thrown as runtime_error, so a caller
 * does not receive half-made values.
 */
#include "adapters/pg_auth/pkce.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

#include "toneharbor/base64url.hpp"

namespace brindmoor::adapters {
namespace {

template <std::size_t N>
std::array<unsigned char, N> random_bytes() {
    std::array<unsigned char, N> bytes{};
    // Without this check a failure would go on with the zeros the array starts with, giving the
    // same predictable verifier each time.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("the secure random source failed");
    }
    return bytes;
}

std::string_view as_text(const unsigned char* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

}  // namespace

// Hashes the verifier's text as it is sent, not the 32 bytes behind it, because the service can
// only hash the text it receives.
std::string code_challenge(std::string_view verifier) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(verifier.data(), verifier.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return toneharbor::base64url_encode(as_text(digest.data(), size));
}

PkceValues new_pkce_values() {
    const auto verifier_bytes = random_bytes<32>();
    const auto state_bytes = random_bytes<16>();
    PkceValues values;
    values.verifier = toneharbor::base64url_encode(as_text(verifier_bytes.data(), verifier_bytes.size()));
    constexpr std::string_view hex = "0123456789abcdef";
    for (const unsigned char byte : state_bytes) {
        // High half first: the byte 0xA7 gives "a", then "7".
        values.state.push_back(hex[byte >> 4]);
        values.state.push_back(hex[byte & 0x0F]);
    }
    values.challenge = code_challenge(values.verifier);
    return values;
}

}  // namespace brindmoor::adapters
