#pragma once

#include <boost/asio/any_io_executor.hpp>

#include "durud/session/session_config.hpp"
#include "durud/session/session_handle.hpp"
#include "durud/session/session_ports.hpp"

namespace brindmoor::durud {

// Builds the session's channels and state and spawns the session task on a strand
// of `executor`, without waiting for it. The transport's own bring-up is the
// caller's. The returned handle is the shared state "durud".
SessionHandle start_durud_session(boost::asio::any_io_executor executor, SessionPorts ports,
                                  const SessionConfig& config = {});

}  // namespace brindmoor::durud
