#pragma once

// Waiting on several sources at once without losing a value.
//
// An Inbox merges sources (queue, broadcast and one-shot receivers: anything whose receive()
// yields std::expected<V, RecvError>) into one unbounded queue: one small pump task per source
// moves each receive result, wrapped into the inbox's input type, into the inbox as soon as it
// arrives. The consumer then takes one input at a time with next().
//
// Guarantees: no value is lost (the merged queue is unbounded and a value leaves its source only
// to enter the inbox); values of one source keep their order; inputs of different sources are
// delivered in the order they arrived, so a busy source can never starve another one (an input
// waits at most for those that arrived before it). The consumer may take as long as it likes
// over one input; the others wait in the inbox meanwhile. Because pumps read eagerly, a broadcast
// source does not fall behind while the consumer is busy.
//
// A pump forwards the source's final "closed" result (wrapped like any other) and then ends; a
// lag report of a broadcast source is forwarded too. What to do with them is the consumer's
// decision. When the Inbox is dropped, each pump ends at the next result of its source.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "runtime/channel_errors.hpp"
#include "runtime/spawn.hpp"
#include "runtime/unbounded_queue.hpp"

namespace brindmoor::runtime {

template <class Input>
class Inbox {
  public:
    // Pumps run on `executor` (normally the consumer's own).
    explicit Inbox(boost::asio::any_io_executor executor)
        : Inbox(std::move(executor), UnboundedQueue<Input>::create()) {}

    // Starts forwarding every receive result of `source`, turned into an Input by
    // `wrap(std::expected<V, RecvError>)`, up to and including its "closed" result.
    template <class Source, class Wrap>
    void add(std::string name, Source source, Wrap wrap) {
        spawn(executor_, std::move(name), pump(std::move(source), std::move(wrap), sender_));
    }

    // The next input in arrival order; waits while there is none. Resumes on the caller's executor.
    boost::asio::awaitable<Input> next() {
        // The inbox keeps a sender of its own, so the merged queue never reports "closed".
        co_return *co_await inputs_.receive();
    }

    // The next input if one is waiting.
    std::optional<Input> try_next() {
        auto result = inputs_.try_receive();
        if (!result) return std::nullopt;
        return std::move(*result);
    }

  private:
    Inbox(boost::asio::any_io_executor executor,
          std::pair<typename UnboundedQueue<Input>::Sender, typename UnboundedQueue<Input>::Receiver> queue)
        : executor_(std::move(executor)), sender_(std::move(queue.first)), inputs_(std::move(queue.second)) {}

    template <class Source, class Wrap>
    static boost::asio::awaitable<void> pump(Source source, Wrap wrap,
                                             typename UnboundedQueue<Input>::Sender out) {
        for (;;) {
            auto result = co_await source.receive();
            const bool closed = !result && result.error().is_closed();
            if (!out.send(wrap(std::move(result)))) co_return;  // the inbox is gone
            if (closed) co_return;
        }
    }

    boost::asio::any_io_executor executor_;
    typename UnboundedQueue<Input>::Sender sender_;
    typename UnboundedQueue<Input>::Receiver inputs_;
};

}  // namespace brindmoor::runtime
