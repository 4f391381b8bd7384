/*
 * Validates Base64 text strictly, then lets OpenSSL decode it and cuts off the bytes that stand
 * for padding.
 */
#include "updater/base64.hpp"

#include <openssl/evp.h>

namespace brindmoor::updater {

std::optional<std::string> decode_base64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // EVP_DecodeBlock skips white space and leaves padding in its count, so both are checked here.
    for (const char c : text) {
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                              c == '/' || c == '=';
        if (!alphabet) return std::nullopt;
    }
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    // Padding is allowed at the end alone: "A=B=" has one trailing "=" and is refused for the
    // other.
    if (text.substr(0, text.size() - padding).find('=') != std::string_view::npos) return std::nullopt;
    std::string bytes(text.size() / 4 * 3, '\0');
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0) return std::nullopt;
    // "TQ==" decodes to 3 counted bytes; taking off 2 for the padding leaves the single byte "M".
    bytes.resize(static_cast<std::size_t>(written) - padding);
    return bytes;
}

}  // namespace brindmoor::updater
