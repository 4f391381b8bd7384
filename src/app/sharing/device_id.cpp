#include "app/sharing/device_id.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <fstream>
#include <iterator>

namespace brindmoor::app {

std::optional<std::string> device_id(std::string_view app_identifier, const std::filesystem::path& machine_id_file) {
    std::ifstream in(machine_id_file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string machine_id((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!machine_id.empty() && (machine_id.back() == '\n' || machine_id.back() == '\r')) machine_id.pop_back();
    if (machine_id.empty()) return std::nullopt;

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digest_length = 0;
    if (HMAC(EVP_sha256(), app_identifier.data(), static_cast<int>(app_identifier.size()),
             reinterpret_cast<const unsigned char*>(machine_id.data()), machine_id.size(), digest,
             &digest_length) == nullptr) {
        return std::nullopt;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest_length * 2);
    for (unsigned int i = 0; i < digest_length; ++i) {
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0x0F]);
    }
    return hex;
}

}  // namespace brindmoor::app
