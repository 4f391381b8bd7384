#pragma once

// The proof key of one sign-in (RFC 7636, method S256) and its state value.

#include <string>
#include <string_view>

namespace brindmoor::adapters {

struct PkceValues {
    std::string verifier;   // 32 random bytes, URL-safe Base64 without padding: 43 characters
    std::string state;      // 16 further random bytes as 32 lower-case hexadecimal digits
    std::string challenge;  // URL-safe Base64 of the SHA-256 of the verifier
};

// Fresh values from the operating system's secure random source.
PkceValues new_pkce_values();

// The S256 challenge of a verifier.
std::string code_challenge(std::string_view verifier);

}  // namespace brindmoor::adapters
