/*
 * Keeps secrets as items of the desktop's Secret Service through libsecret's blocking calls. Each
 * operation asks for the service with a session, builds the attributes that identify the entry,
 * and makes its call with the one cancellable the store owns, which is how an interruption reaches
 * it. Raw pointers returned by libsecret go straight into the owning types below, so an early
 * return still frees them. Reading turns an ordinary failure into an absent value, while writing
 * and removing report it.
 */
#include "adapters/secret_store/keychain_store.hpp"

#include <libsecret/secret.h>

#include <memory>
#include <utility>

namespace brindmoor::adapters {
namespace {

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct TableDeleter {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueDeleter {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using Error = std::unique_ptr<GError, ErrorDeleter>;
using Service = std::unique_ptr<SecretService, ObjectDeleter>;
using Attributes = std::unique_ptr<GHashTable, TableDeleter>;
using Value = std::unique_ptr<SecretValue, ValueDeleter>;
// Frees the list cells and drops the reference held on each item. An empty result is a null list,
// for which unique_ptr does not call the deleter.
struct ItemListDeleter {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using ItemList = std::unique_ptr<GList, ItemListDeleter>;

// The two attributes identify an entry. With SECRET_SCHEMA_NONE libsecret matches the schema name
// as well, so changing that name or an attribute name would leave existing entries unfindable. The
// schema is static because callers receive only a pointer to it.
const SecretSchema* entry_schema() {
    static const SecretSchema schema = {
        "com.brindmoor.Credential",
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

std::string describe(const Error& error) {
    return error ? error->message : "unknown error";
}

// A call that failed because the store was interrupted is reported as such: the request
// may have reached the service, so its failure says nothing about what the store holds.
core::SecretStoreError failure(GCancellable* cancellable, std::string message) {
    // The cancellable is asked, not the error, so a failure seen after an interruption counts as
    // interrupted whatever its message says.
    if (g_cancellable_is_cancelled(cancellable)) return core::SecretStoreError::interrupted();
    return core::SecretStoreError::failed(std::move(message));
}

// The service with an open session, or the reason it cannot be reached.
std::expected<Service, core::SecretStoreError> open_service(GCancellable* cancellable) {
    GError* raw = nullptr;
    Service service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &raw));
    Error error(raw);
    if (!service) {
        return std::unexpected(failure(cancellable, "Keychain unavailable: " + describe(error)));
    }
    return service;
}

Attributes entry_attributes(const std::string& service, std::string_view key) {
    // libsecret reads C strings and a string_view need not end in a zero byte, hence this copy.
    // The table takes its own copies of the values, so the local may end with the function; the
    // closing nullptr ends the variadic list.
    const std::string account(key);
    return Attributes(
        secret_attributes_build(entry_schema(), "service", service.c_str(), "account", account.c_str(), nullptr));
}

}  // namespace

// Every call of the store passes it, so cancelling it ends them all.
class KeychainStore::Interruption {
public:
    Interruption() : cancellable_(g_cancellable_new()) {}
    GCancellable* cancellable() const { return cancellable_.get(); }
    // May be called from another thread while a call waits on the cancellable. Nothing resets it,
    // so an interrupted store stays interrupted.
    void interrupt() const { g_cancellable_cancel(cancellable_.get()); }

private:
    std::unique_ptr<GCancellable, ObjectDeleter> cancellable_;
};

KeychainStore::KeychainStore(std::string service)
    : service_(std::move(service)), interruption_(std::make_unique<Interruption>()) {}

// Defined here, where Interruption is a complete type, because unique_ptr needs that to delete it.
KeychainStore::~KeychainStore() = default;

void KeychainStore::interrupt() {
    interruption_->interrupt();
}

std::expected<std::optional<std::string>, core::SecretStoreError> KeychainStore::get(std::string_view key) {
    GCancellable* cancellable = interruption_->cancellable();
    auto service = open_service(cancellable);
    if (!service) {
        if (service.error().was_interrupted()) return std::unexpected(service.error());
        return std::nullopt;
    }
    GError* raw = nullptr;
    Value value(secret_service_lookup_sync(service->get(), entry_schema(), entry_attributes(service_, key).get(),
                                           cancellable, &raw));
    Error error(raw);
    if (!value) {
        // A null value means either no entry or a failed lookup, and both read as none. An
        // interruption is kept apart, since it leaves open whether the entry exists.
        if (g_cancellable_is_cancelled(cancellable)) return std::unexpected(core::SecretStoreError::interrupted());
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* secret = secret_value_get(value.get(), &length);
    // Built from the length, so zero bytes inside the secret survive, and copied because the
    // buffer belongs to `value`.
    return std::string(secret, length);
}

std::expected<void, core::SecretStoreError> KeychainStore::set(std::string_view key, std::string_view value) {
    GCancellable* cancellable = interruption_->cancellable();
    auto service = open_service(cancellable);
    if (!service) {
        return std::unexpected(service.error());
    }
    // The label is only for display in keyring tools; entries are found by their attributes.
    const std::string label = service_ + " " + std::string(key);
    Value secret(secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"));
    GError* raw = nullptr;
    // An item with the same attributes in the default collection is updated, so setting a key
    // twice leaves one entry.
    const gboolean stored = secret_service_store_sync(service->get(), entry_schema(), entry_attributes(service_, key).get(),
                                                      SECRET_COLLECTION_DEFAULT, label.c_str(), secret.get(),
                                                      cancellable, &raw);
    Error error(raw);
    if (!stored) {
        return std::unexpected(failure(cancellable, "Could not write to the keychain: " + describe(error)));
    }
    return {};
}

std::expected<void, core::SecretStoreError> KeychainStore::remove(std::string_view key) {
    GCancellable* cancellable = interruption_->cancellable();
    auto service = open_service(cancellable);
    if (!service) {
        return std::unexpected(service.error());
    }
    // A plain clear passes over items of a locked keyring and still reports success, so
    // the items are searched for locked ones too, unlocked through the desktop's prompt,
    // and deleted one by one. None found: there was no entry, which is success.
    GError* raw = nullptr;
    ItemList items(secret_service_search_sync(service->get(), entry_schema(), entry_attributes(service_, key).get(),
                                              static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK),
                                              cancellable, &raw));
    Error error(raw);
    // The list cannot signal failure, because null is also the result of finding nothing.
    if (error) {
        return std::unexpected(failure(cancellable, "Could not delete from the keychain: " + describe(error)));
    }
    for (GList* entry = items.get(); entry != nullptr; entry = entry->next) {
        auto* item = static_cast<SecretItem*>(entry->data);
        // Still locked after the unlock attempt, as when the prompt is dismissed. Items deleted
        // earlier in the loop stay deleted.
        if (secret_item_get_locked(item)) {
            return std::unexpected(
                core::SecretStoreError::failed("Could not delete from the keychain: the keyring is locked."));
        }
        if (!secret_item_delete_sync(item, cancellable, &raw)) {
            return std::unexpected(failure(cancellable, "Could not delete from the keychain: " + describe(Error(raw))));
        }
    }
    return {};
}

}  // namespace brindmoor::adapters
