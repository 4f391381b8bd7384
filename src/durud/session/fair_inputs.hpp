#pragma once

#include "durud/session/session_command.hpp"
#include "durud/session/session_handle.hpp"
#include "durud/session/session_timer.hpp"
#include "durud/transport/amp_transport.hpp"
#include "runtime/fair_select.hpp"
#include "runtime/unbounded_queue.hpp"

namespace brindmoor::durud {

using TimerSender = runtime::UnboundedQueue<SessionTimer>::Sender;
using TimerReceiver = runtime::UnboundedQueue<SessionTimer>::Receiver;

// The session waits on commands, transport events and timer keys at once without favouring any
// of them; the transport's broadcast keeps its capacity and lag behaviour meanwhile.
using FairInputs = runtime::FairSelect<CommandReceiver, TransportEventReceiver, TimerReceiver>;

// One outcome of waiting on the session's three inputs: a value or why there was none.
using SessionInput = FairInputs::Input;

}  // namespace brindmoor::durud
