#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::core {

// The user's credential store, for secrets that must never reach
// preferences.json (sign-in tokens). Entries are addressed by key; the store
// adds the application's own service name. All operations are synchronous.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The stored text, or none when there is no entry or the store cannot be
    // read (get never reports a failure).
    virtual std::optional<std::string> get(std::string_view key) = 0;

    // Creates or replaces the entry. Errors are sentences for the user:
    // "Keychain unavailable: …" or "Could not write to the keychain: …".
    virtual std::expected<void, std::string> set(std::string_view key, std::string_view value) = 0;

    // Removes the entry; a missing entry counts as success. Errors:
    // "Keychain unavailable: …" or "Could not delete from the keychain: …".
    virtual std::expected<void, std::string> remove(std::string_view key) = 0;
};

}  // namespace brindmoor::core
