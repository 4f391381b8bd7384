#pragma once

// The Parrow Gate side of set-up: the account controller with its forwarder and the
// start-up restore of the sign-in, and the ToneHarbor client.

#include <memory>
#include <string>

#include "core/preferences.hpp"
#include "core/service_token_provider.hpp"
#include "runtime/runtime.hpp"
#include "shell/event_emitter.hpp"
#include "shell/state_registry.hpp"
#include "toneharbor/auth_controller.hpp"

namespace brindmoor::app {

// Builds the account controller on its own 15-second client (closed by `runtime` on
// shutdown), the keyring under the application's identifier (interrupted by `runtime`
// on shutdown) and the wall clock;
// registers it as `auth`, starts the "pg:auth" forwarder and makes it the source of
// the service token.
std::shared_ptr<toneharbor::AuthController> start_account(runtime::Runtime& runtime,
                                                          shell::StateRegistry& states, shell::EventEmitter& events,
                                                          std::shared_ptr<core::Preferences> preferences,
                                                          core::ServiceTokenProvider& service_tokens,
                                                          const std::string& identifier);

// Restores the stored sign-in in the background.
void spawn_restore_session(runtime::Runtime& runtime,
                           std::shared_ptr<toneharbor::AuthController> auth);

// Builds the ToneHarbor client on its own 15-second client (closed by `runtime` on
// shutdown) and registers it as `toneharbor`.
void register_toneharbor(runtime::Runtime& runtime, shell::StateRegistry& states);

}  // namespace brindmoor::app
