#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <random>
#include <variant>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "durud/session/session_command.hpp"
#include "durud/session/session_handle.hpp"
#include "durud/session/session_timer.hpp"
#include "durud/transport/amp_transport.hpp"
#include "runtime/channel_errors.hpp"
#include "runtime/unbounded_queue.hpp"

namespace brindmoor::durud {

using TimerSender = runtime::UnboundedQueue<SessionTimer>::Sender;
using TimerReceiver = runtime::UnboundedQueue<SessionTimer>::Receiver;

// One outcome of waiting on the session's three inputs: a value or why there was none.
using SessionInput = std::variant<std::expected<SessionCommand, runtime::RecvError>,
                                  std::expected<TransportEvent, runtime::RecvError>,
                                  std::expected<SessionTimer, runtime::RecvError>>;

// Waits on commands, transport events and timer keys at once without favouring any
// of them: each source hands over at most one value at a time, and when several
// have one ready the first to be taken is chosen at random, the others following
// in cyclic order. Values not yet handed over stay in their own channels, so the
// transport's broadcast keeps its capacity and lag behaviour.
//
// Everything runs on one strand: `executor` must be the strand the caller awaits on.
class FairInputs {
public:
    FairInputs(boost::asio::any_io_executor executor, CommandReceiver commands, TransportEventReceiver transport,
               TimerReceiver timers, std::uint32_t seed);
    ~FairInputs();

    FairInputs(const FairInputs&) = delete;
    FairInputs& operator=(const FairInputs&) = delete;

    boost::asio::awaitable<SessionInput> next();

private:
    static constexpr std::size_t kSources = 3;
    using Ready = std::pair<std::size_t, SessionInput>;
    using Go = runtime::UnboundedQueue<std::monostate>;

    template <std::size_t Source, class Receiver>
    void start_pump(boost::asio::any_io_executor executor, Receiver receiver,
                    const runtime::UnboundedQueue<Ready>::Sender& ready);
    void collect_ready();

    std::optional<runtime::UnboundedQueue<Ready>::Receiver> ready_;
    std::array<std::optional<Go::Sender>, kSources> go_;
    std::array<std::optional<SessionInput>, kSources> slots_;
    std::minstd_rand random_;
};

}  // namespace brindmoor::durud
