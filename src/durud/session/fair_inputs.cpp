#include "durud/session/fair_inputs.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

namespace brindmoor::durud {

namespace {

template <class Expected>
bool ends_source(const Expected& value) {
    return !value && value.error().is_closed();
}

}  // namespace

template <std::size_t Source, class Receiver>
void FairInputs::start_pump(boost::asio::any_io_executor executor, Receiver receiver,
                            const runtime::UnboundedQueue<Ready>::Sender& ready) {
    auto [go_sender, go_receiver] = Go::create();
    go_[Source].emplace(std::move(go_sender));
    // Each pump holds at most one value outside its channel: it waits for the go-ahead
    // before it takes the next one.
    boost::asio::co_spawn(
        executor,
        [](Receiver source, runtime::UnboundedQueue<Ready>::Sender ready,
           Go::Receiver go) -> boost::asio::awaitable<void> {
            for (;;) {
                auto value = co_await source.receive();
                const bool last = ends_source(value);
                if (!ready.send(Ready{Source, SessionInput(std::in_place_index<Source>, std::move(value))})) co_return;
                if (last) co_return;
                if (!co_await go.receive()) co_return;
            }
        }(std::move(receiver), ready, std::move(go_receiver)),
        boost::asio::detached);
}

FairInputs::FairInputs(boost::asio::any_io_executor executor, CommandReceiver commands,
                       TransportEventReceiver transport, TimerReceiver timers, std::uint32_t seed)
    : random_(seed) {
    auto [ready_sender, ready_receiver] = runtime::UnboundedQueue<Ready>::create();
    ready_.emplace(std::move(ready_receiver));
    start_pump<0>(executor, std::move(commands), ready_sender);
    start_pump<1>(executor, std::move(transport), ready_sender);
    start_pump<2>(executor, std::move(timers), ready_sender);
}

FairInputs::~FairInputs() = default;

void FairInputs::collect_ready() {
    while (auto ready = ready_->try_receive()) slots_[ready->first].emplace(std::move(ready->second));
}

boost::asio::awaitable<SessionInput> FairInputs::next() {
    collect_ready();
    while (!slots_[0] && !slots_[1] && !slots_[2]) {
        auto ready = co_await ready_->receive();
        // Every pump hands over its source's end before it stops, so this cannot close
        // while a source is open; treat it as the end of the commands all the same.
        if (!ready) co_return SessionInput(std::in_place_index<0>, std::unexpected(runtime::RecvError::closed()));
        slots_[ready->first].emplace(std::move(ready->second));
        collect_ready();
    }
    const std::size_t first = std::uniform_int_distribution<std::size_t>(0, kSources - 1)(random_);
    for (std::size_t offset = 0; offset < kSources; ++offset) {
        const std::size_t source = (first + offset) % kSources;
        if (!slots_[source]) continue;
        SessionInput input = std::move(*slots_[source]);
        slots_[source].reset();
        if (go_[source]) (void)go_[source]->send(std::monostate{});
        co_return input;
    }
    co_return SessionInput{};  // unreachable: a slot was filled above
}

}  // namespace brindmoor::durud
