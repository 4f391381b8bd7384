#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace brindmoor::core {

// Why a call of the credential store did not do what it was asked.
struct SecretStoreError {
    enum class Kind : std::uint8_t {
        // The store refused or could not be reached; `message` says so to the user.
        failed,
        // The program is ending and the call was abandoned. A request already on its way to
        // the store may still be carried out, so what the store holds is unknown.
        interrupted,
    };

    static SecretStoreError failed(std::string message) { return {Kind::failed, std::move(message)}; }
    static SecretStoreError interrupted() { return {Kind::interrupted, {}}; }
    bool was_interrupted() const { return kind == Kind::interrupted; }

    Kind kind = Kind::failed;
    std::string message;
};

// The user's credential store, for secrets that must never reach
// preferences.json (sign-in tokens). Entries are addressed by key; the store
// adds the application's own service name. All operations are synchronous.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The stored text, or none when there is no entry or the store cannot be
    // read. The only error is an interruption.
    virtual std::expected<std::optional<std::string>, SecretStoreError> get(std::string_view key) = 0;

    // Creates or replaces the entry. Failures are sentences for the user:
    // "Keychain unavailable: …" or "Could not write to the keychain: …".
    virtual std::expected<void, SecretStoreError> set(std::string_view key, std::string_view value) = 0;

    // Removes the entry; a missing entry counts as success. Failures:
    // "Keychain unavailable: …" or "Could not delete from the keychain: …".
    virtual std::expected<void, SecretStoreError> remove(std::string_view key) = 0;
};

}  // namespace brindmoor::core
