/*
 * Test double for the amp transport: nothing leaves the process. Commands are logged and answered
 * with the results the test has set, while written blocks are stamped with the injected clock,
 * stored and then passed to on_write. Events travel the other way, through emit into the queue
 * behind subscribe.
 */
#include "support/amp/fake_transport.hpp"

namespace brindmoor::durud::testing {

FakeTransport::FakeTransport(const runtime::Clock& clock)
    : clock_(clock), events_(TransportEvents::create(transport_event_capacity)) {}

boost::asio::awaitable<TransportResult> FakeTransport::start_scan() {
    calls_.emplace_back("start_scan");
    co_return start_scan_result;
}

boost::asio::awaitable<void> FakeTransport::stop_scan() {
    calls_.emplace_back("stop_scan");
    co_return;
}

boost::asio::awaitable<TransportResult> FakeTransport::connect(std::string id) {
    calls_.push_back("connect:" + id);
    co_return connect_result;
}

boost::asio::awaitable<std::expected<bool, std::string>> FakeTransport::connect_saved(std::string id) {
    calls_.push_back("connect_saved:" + id);
    co_return connect_saved_result;
}

boost::asio::awaitable<void> FakeTransport::disconnect() {
    calls_.emplace_back("disconnect");
    if (report_disconnect) emit(TransportEvent::Disconnected{false});
    co_return;
}

boost::asio::awaitable<TransportResult> FakeTransport::write(std::span<const std::uint8_t> bytes) {
    // Copied before any suspension, because the span only borrows the caller's bytes and the write
    // may wait below.
    Bytes block(bytes.begin(), bytes.end());
    // The local copy keeps the receiver alive while this coroutine waits on it, even after
    // release_writes() has reset gate_.
    if (auto gate = gate_) (void)co_await gate->receive();
    writes_.push_back({clock_.now(), block});
    if (on_write) on_write(block);
    co_return TransportResult{};
}

void FakeTransport::hold_writes() {
    auto [opener, gate] = runtime::UnboundedQueue<int>::create();
    gate_opener_.emplace(std::move(opener));
    gate_ = std::make_shared<runtime::UnboundedQueue<int>::Receiver>(std::move(gate));
}

void FakeTransport::release_writes() {
    // Nothing is ever sent through the gate: destroying its sender is what ends the waiting
    // receive().
    gate_.reset();
    gate_opener_.reset();
}

TransportEventReceiver FakeTransport::subscribe() { return events_.subscribe(); }

void FakeTransport::emit(TransportEvent event) { (void)events_.send(std::move(event)); }

}  // namespace brindmoor::durud::testing
