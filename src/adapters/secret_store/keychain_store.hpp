#pragma once

#include "core/secret_store.hpp"

#include <string>

namespace brindmoor::adapters {

// SecretStore on the desktop's Secret Service (GNOME Keyring, KWallet) through
// libsecret. Each entry is an item of the default collection with the
// attributes service = the application identifier and account = the key; its
// secret is the value. Every operation first opens the service; when that
// fails, get gives none and set/remove fail with "Keychain unavailable: …".
// Nothing ever falls back to a plain file.
class KeychainStore final : public core::SecretStore {
public:
    explicit KeychainStore(std::string service);

    std::optional<std::string> get(std::string_view key) override;
    std::expected<void, std::string> set(std::string_view key, std::string_view value) override;
    std::expected<void, std::string> remove(std::string_view key) override;

private:
    std::string service_;
};

}  // namespace brindmoor::adapters
