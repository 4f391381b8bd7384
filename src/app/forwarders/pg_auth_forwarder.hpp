#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <memory>

#include "shell/event_emitter.hpp"
#include "toneharbor/auth_controller.hpp"

namespace brindmoor::app {

// "pg:auth" with the sign-in status, at once and after each change.
void forward_pg_auth(const boost::asio::any_io_executor& runtime, shell::EventEmitter& events,
                     std::shared_ptr<toneharbor::AuthController> auth);

}  // namespace brindmoor::app
