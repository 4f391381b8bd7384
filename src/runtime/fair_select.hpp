#pragma once

// Waiting on several sources at once without favouring any of them and without losing a value.
//
// A FairSelect watches sources (queue, broadcast and one-shot receivers: anything whose receive()
// yields std::expected<V, RecvError>) and hands the consumer one receive result at a time, as a
// variant whose alternative I is the result of source I.
//
// Each source hands over at most one value at a time: a small pump task per source takes one
// result and waits until the consumer has taken it before receiving the next. When several
// sources have one ready, the first to be taken is chosen at random (seeded, so runs can be
// replayed) and the others follow in cyclic order, so a busy source can never starve another.
// Values not yet handed over stay in their own channels, so a broadcast keeps its capacity and
// lag behaviour while the consumer is busy.
//
// A pump forwards its source's final "closed" result (and any lag report) like a value and then
// ends; what to do with them is the consumer's decision. When the FairSelect is dropped, each pump
// ends at the next result of its source.
//
// Everything runs on one executor: `executor` must be the one (or the strand) the consumer
// awaits on.

#include <array>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <variant>

#include "runtime/channel_errors.hpp"
#include "runtime/spawn.hpp"
#include "runtime/unbounded_queue.hpp"

namespace brindmoor::runtime {

// What one receive() of `Receiver` yields: std::expected<V, RecvError>.
template <class Receiver>
using ReceiveResult = typename decltype(std::declval<Receiver&>().receive())::value_type;

template <class... Receivers>
class FairSelect {
    static_assert(sizeof...(Receivers) > 0, "a FairSelect needs at least one source");

  public:
    // One outcome of waiting: alternative I holds source I's value or why it had none.
    using Input = std::variant<ReceiveResult<Receivers>...>;

    FairSelect(boost::asio::any_io_executor executor, std::uint32_t seed, Receivers... sources)
        : FairSelect(std::move(executor), seed, UnboundedQueue<Ready>::create(), std::move(sources)...) {}

    // The next input; waits while no source has one. Once every source has ended, yields the
    // "closed" result of source 0.
    boost::asio::awaitable<Input> next() {
        collect_ready();
        while (!any_ready()) {
            auto ready = co_await ready_.receive();
            // Every pump hands over its source's end before it stops, so this closes only after
            // all of them have ended.
            if (!ready) co_return Input(std::in_place_index<0>, std::unexpected(RecvError::closed()));
            slots_[ready->first].emplace(std::move(ready->second));
            collect_ready();
        }
        std::size_t source = std::uniform_int_distribution<std::size_t>(0, kSources - 1)(random_);
        while (!slots_[source]) source = (source + 1) % kSources;
        Input input = std::move(*slots_[source]);
        slots_[source].reset();
        (void)go_[source]->send(std::monostate{});  // a pump that has ended no longer listens
        co_return input;
    }

  private:
    static constexpr std::size_t kSources = sizeof...(Receivers);
    using Ready = std::pair<std::size_t, Input>;
    using Go = UnboundedQueue<std::monostate>;

    FairSelect(boost::asio::any_io_executor executor, std::uint32_t seed,
               std::pair<typename UnboundedQueue<Ready>::Sender, typename UnboundedQueue<Ready>::Receiver> ready,
               Receivers... sources)
        : ready_(std::move(ready.second)), random_(seed) {
        start_pumps(executor, ready.first, std::index_sequence_for<Receivers...>{}, std::move(sources)...);
    }

    template <std::size_t... I>
    void start_pumps(const boost::asio::any_io_executor& executor, const typename UnboundedQueue<Ready>::Sender& ready,
                     std::index_sequence<I...>, Receivers... sources) {
        (start_pump<I>(executor, std::move(sources), ready), ...);
    }

    template <std::size_t I, class Receiver>
    void start_pump(const boost::asio::any_io_executor& executor, Receiver source,
                    const typename UnboundedQueue<Ready>::Sender& ready) {
        auto [go_sender, go_receiver] = Go::create();
        go_[I].emplace(std::move(go_sender));
        spawn(executor, "fair select source " + std::to_string(I),
              pump<I>(std::move(source), ready, std::move(go_receiver)));
    }

    // Holds at most one value outside its channel: waits for the go-ahead before taking the next.
    template <std::size_t I, class Receiver>
    static boost::asio::awaitable<void> pump(Receiver source, typename UnboundedQueue<Ready>::Sender ready,
                                             typename Go::Receiver go) {
        for (;;) {
            auto result = co_await source.receive();
            const bool last = !result && result.error().is_closed();
            if (!ready.send(Ready{I, Input(std::in_place_index<I>, std::move(result))})) co_return;  // we are gone
            if (last) co_return;
            if (!co_await go.receive()) co_return;
        }
    }

    bool any_ready() const {
        for (const auto& slot : slots_)
            if (slot) return true;
        return false;
    }

    void collect_ready() {
        while (auto ready = ready_.try_receive()) slots_[ready->first].emplace(std::move(ready->second));
    }

    typename UnboundedQueue<Ready>::Receiver ready_;
    std::array<std::optional<typename Go::Sender>, kSources> go_;
    std::array<std::optional<Input>, kSources> slots_;
    std::minstd_rand random_;
};

}  // namespace brindmoor::runtime
