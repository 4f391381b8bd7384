/*
 * Sends the amp session a disconnect command, or does nothing when no session is registered.
 */
#include "app/exit_handling.hpp"

#include "durud/session/session_handle.hpp"

namespace brindmoor::app {

void disconnect_amp_on_exit(const shell::StateRegistry& state) {
    if (auto session = state.try_get<durud::SessionHandle>()) session->send(durud::command::Disconnect{});
}

}  // namespace brindmoor::app
