/*
 * Sends the sign-in status to the page at start and after each change. The watch serves only as
 * the wake-up: its value is not used, and the payload asks the controller for its status view each
 * time.
 */
#include "app/forwarders/pg_auth_forwarder.hpp"

#include "app/forwarders/watch_forwarder.hpp"

namespace brindmoor::app {

void forward_pg_auth(const boost::asio::any_io_executor& runtime, shell::EventEmitter& events,
                     std::shared_ptr<toneharbor::AuthController> auth) {
    auto changes = auth->subscribe();
    // Holding `auth` keeps the controller alive for as long as the payload function exists.
    WatchForwarding forwarding{.event = "pg:auth", .payload = [auth] {
                                   return toneharbor::write_auth_status(auth->auth_status_view());
                               }};
    spawn_watch_forwarder<toneharbor::AuthState>(runtime, "forward_pg_auth", std::move(changes), events,
                                                 std::move(forwarding));
}

}  // namespace brindmoor::app
