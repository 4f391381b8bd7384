#pragma once

#include <cstdint>

// Waiting operations of the runtime's channels, timers and mutex (receive(), changed(), wait(),
// lock()) honour per-operation cancellation, such as the losing side of an awaitable operator or
// a bound cancellation slot: they then throw boost::system::system_error with
// boost::asio::error::operation_aborted, and nothing has been taken from the channel.

namespace brindmoor::runtime {

// Why a send did not deliver: the receiving side is gone (or, for a broadcast, no receiver exists).
enum class SendError { no_receiver };

// Why a receive yielded no value.
struct RecvError {
    enum class Kind {
        closed,  // every sender is gone and nothing is left to read
        empty,   // try_receive only: nothing to read right now
        lagged,  // broadcast only: `missed` values were overwritten before this receiver read them
    };

    Kind kind = Kind::closed;
    std::uint64_t missed = 0;

    static constexpr RecvError closed() { return {Kind::closed, 0}; }
    static constexpr RecvError empty() { return {Kind::empty, 0}; }
    static constexpr RecvError lagged(std::uint64_t missed) { return {Kind::lagged, missed}; }

    constexpr bool is_closed() const { return kind == Kind::closed; }
    constexpr bool is_empty() const { return kind == Kind::empty; }
    constexpr bool is_lagged() const { return kind == Kind::lagged; }

    friend constexpr bool operator==(const RecvError&, const RecvError&) = default;
};

}  // namespace brindmoor::runtime
