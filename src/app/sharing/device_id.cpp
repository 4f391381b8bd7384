/*
 * Derives a repeatable identifier for this computer from its machine id. device_id goes through
 * the candidate files in order, machine_id_in reduces each to its text or to none, and the first
 * text found is hashed by keyed_hash. Nothing is stored, so the same inputs are hashed afresh at
 * each call.
 */
#include "app/sharing/device_id.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <fstream>
#include <iterator>

namespace brindmoor::app {
namespace {

// The file's text without its line end; none when it is missing, unreadable or empty.
std::optional<std::string> machine_id_in(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string machine_id((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!machine_id.empty() && (machine_id.back() == '\n' || machine_id.back() == '\r')) machine_id.pop_back();
    // A file holding only line ends counts as empty too, which lets the search go on to the next
    // file.
    if (machine_id.empty()) return std::nullopt;
    return machine_id;
}

std::optional<std::string> keyed_hash(std::string_view key, std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digest_length = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest,
             &digest_length) == nullptr) {
        return std::nullopt;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(digest_length * 2);
    for (unsigned int i = 0; i < digest_length; ++i) {
        // The high half goes first: the byte 0x3A becomes "3" and then "a".
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0x0F]);
    }
    return hex;
}

}  // namespace

std::span<const std::filesystem::path> system_machine_id_files() {
    // Static because the returned span only views the array, which must outlive the call.
    static const std::array<std::filesystem::path, 2> files{"/etc/machine-id", "/var/lib/dbus/machine-id"};
    return files;
}

std::optional<std::string> device_id(std::string_view app_identifier,
                                     std::span<const std::filesystem::path> machine_id_files) {
    for (const auto& file : machine_id_files) {
        // The first machine id found decides. If its hash fails the answer is none, and later
        // files are not tried.
        if (auto machine_id = machine_id_in(file)) return keyed_hash(app_identifier, *machine_id);
    }
    return std::nullopt;
}

}  // namespace brindmoor::app
