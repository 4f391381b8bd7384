/*
 * Wires the account and ToneHarbor services into the program at start. The account controller is
 * built from its ports first, then registered, forwarded and made the token source, so the later
 * steps share one finished object. The stored sign-in is restored by a separate call that takes
 * this controller. Both services take their base URL from the environment when it holds an
 * acceptable one.
 */
#include "app/account_start_up.hpp"

#include <chrono>

#include "adapters/http/curl_http_client.hpp"
#include "adapters/pg_auth/pg_auth_client.hpp"
#include "adapters/secret_store/keychain_store.hpp"
#include "adapters/system/system_clock.hpp"
#include "adapters/toneharbor_http/toneharbor_http.hpp"
#include "app/base_url_overrides.hpp"
#include "app/forwarders/pg_auth_forwarder.hpp"
#include "runtime/spawn.hpp"

namespace brindmoor::app {
namespace {

constexpr std::chrono::seconds kServiceTimeout{15};

// Opens a new client on each call, so the account port and the ToneHarbor client do not share one.
std::shared_ptr<core::HttpExchange> service_client(runtime::Runtime& runtime) {
    return adapters::open_http_client(runtime, adapters::HttpClientSettings{.timeout = kServiceTimeout});
}

}  // namespace

std::shared_ptr<toneharbor::AuthController> start_account(runtime::Runtime& runtime,
                                                          shell::StateRegistry& states, shell::EventEmitter& events,
                                                          std::shared_ptr<core::Preferences> preferences,
                                                          core::ServiceTokenProvider& service_tokens,
                                                          const std::string& identifier) {
    auto port = std::make_shared<adapters::PgAuthClient>(
        service_client(runtime),
        base_url_override("BRINDMOOR_PG_USER_API_URL", adapters::default_pg_user_api_origin()),
        adapters::oauth_client_settings());
    // The restore at start waits on the keychain on a worker: an exit must not wait for it.
    auto keychain = std::make_shared<adapters::KeychainStore>(identifier);
    // Must come before the move into the controller below, which leaves `keychain` empty.
    runtime.interrupt_on_shutdown(keychain);
    auto auth = toneharbor::new_auth_controller(std::move(port), std::move(keychain), std::move(preferences),
                                                std::make_shared<adapters::SystemClock>());
    states.manage(auth);
    forward_pg_auth(runtime.executor(), events, auth);
    // Both closures hold a share of the controller, so it lives at least as long as the provider
    // keeps them.
    service_tokens.wire([auth] { return auth->valid_pg_token(); }, [auth] { return auth->force_refresh_pg_token(); });
    return auth;
}

void spawn_restore_session(runtime::Runtime& runtime, std::shared_ptr<toneharbor::AuthController> auth) {
    // The closure takes over the caller's share of the controller, so the caller need not keep one
    // for the task.
    runtime::spawn(runtime.executor(), "restore_session", [auth = std::move(auth)] { return auth->restore_session(); });
}

void register_toneharbor(runtime::Runtime& runtime, shell::StateRegistry& states) {
    // Typed as the port interface, so the registry is handed a ToneHarborPort and not the concrete
    // client.
    std::shared_ptr<toneharbor::ToneHarborPort> port = std::make_shared<adapters::ToneharborHttp>(
        service_client(runtime),
        base_url_override("BRINDMOOR_PG_CONTENT_API_URL", adapters::default_pg_content_api_origin()));
    states.manage(std::move(port));
}

}  // namespace brindmoor::app
