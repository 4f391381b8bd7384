#pragma once

#include "core/secret_store.hpp"
#include "runtime/interruptible.hpp"

#include <memory>
#include <string>

namespace brindmoor::adapters {

// SecretStore on the desktop's Secret Service (GNOME Keyring, KWallet) through
// libsecret. Each entry is an item of the default collection with the
// attributes service = the application identifier and account = the key; its
// secret is the value. Every operation first opens the service; when that
// fails, get gives none and set/remove fail with "Keychain unavailable: …".
// Nothing ever falls back to a plain file.
//
// The service may take any time to answer (or never answer), so every call can be
// interrupted: interrupt() ends the calls under way and every later one at once with
// the outcome "interrupted". A later call never reaches the store; one under way may
// already have, and the service may still carry it out.
class KeychainStore final : public core::SecretStore, public runtime::Interruptible {
public:
    explicit KeychainStore(std::string service);
    ~KeychainStore() override;
    KeychainStore(const KeychainStore&) = delete;
    KeychainStore& operator=(const KeychainStore&) = delete;

    std::expected<std::optional<std::string>, core::SecretStoreError> get(std::string_view key) override;
    std::expected<void, core::SecretStoreError> set(std::string_view key, std::string_view value) override;
    std::expected<void, core::SecretStoreError> remove(std::string_view key) override;

    void interrupt() override;

private:
    class Interruption;

    std::string service_;
    std::unique_ptr<Interruption> interruption_;
};

}  // namespace brindmoor::adapters
