/*
 * Stands in for a transport that may arrive later or go away. Each operation takes its own
 * shared_ptr to the attached transport and forwards to it, or answers by itself when there is
 * none. Events take a separate path: attach starts a relay task that copies them onto this
 * object's channel, so receivers survive a change of transport. The mutex guards just the pointer
 * and is never held across a co_await.
 */
#include "adapters/ble/lazy_transport.hpp"

#include <utility>

#include <boost/asio/this_coro.hpp>

namespace brindmoor::adapters {
namespace {

const std::string bluetooth_unavailable = "Bluetooth is not available";

}  // namespace

LazyTransport::LazyTransport(BleLogSink log)
    : log_(std::move(log)), events_(durud::TransportEvents::create(durud::transport_event_capacity)) {}

std::shared_ptr<durud::AmpTransport> LazyTransport::current_inner() const {
    std::lock_guard lock(inner_mutex_);
    return inner_;
}

boost::asio::awaitable<durud::TransportResult> LazyTransport::start_scan() {
    // The local copy keeps the transport alive until the forwarded call ends, even if detach runs
    // meanwhile.
    auto inner = current_inner();
    if (!inner) co_return std::unexpected(bluetooth_unavailable);
    co_return co_await inner->start_scan();
}

boost::asio::awaitable<void> LazyTransport::stop_scan() {
    if (auto inner = current_inner()) co_await inner->stop_scan();
}

boost::asio::awaitable<durud::TransportResult> LazyTransport::connect(std::string id) {
    auto inner = current_inner();
    if (!inner) co_return std::unexpected(bluetooth_unavailable);
    co_return co_await inner->connect(std::move(id));
}

boost::asio::awaitable<std::expected<bool, std::string>> LazyTransport::connect_saved(std::string id) {
    auto inner = current_inner();
    // Having no transport counts as "not connected" here rather than as an error, unlike in
    // connect.
    if (!inner) co_return false;
    co_return co_await inner->connect_saved(std::move(id));
}

boost::asio::awaitable<void> LazyTransport::disconnect() {
    if (auto inner = current_inner()) {
        co_await inner->disconnect();
        co_return;
    }
    // Listeners still get an end to the disconnect they asked for, marked as not unexpected.
    announce(durud::TransportEvent::Disconnected{false});
}

boost::asio::awaitable<durud::TransportResult> LazyTransport::write(std::span<const std::uint8_t> bytes) {
    auto inner = current_inner();
    if (!inner) co_return std::unexpected(std::string("not connected"));
    co_return co_await inner->write(bytes);
}

durud::TransportEventReceiver LazyTransport::subscribe() { return events_.subscribe(); }

void LazyTransport::announce(durud::TransportEvent event) { (void)events_.send(std::move(event)); }

boost::asio::awaitable<void> LazyTransport::attach(std::shared_ptr<durud::AmpTransport> real) {
    // Subscribe first, so nothing the real transport sends from now on is missed.
    auto receiver = real->subscribe();
    // Declared outside the locked block so that an earlier transport, if this was its last owner,
    // is destroyed after the mutex is released.
    std::shared_ptr<durud::AmpTransport> earlier;
    {
        std::lock_guard lock(inner_mutex_);
        earlier = std::exchange(inner_, std::move(real));
    }
    log_("lazy transport: real transport attached");
    // A relay from an earlier attach is not stopped here; it runs until its own channel closes.
    runtime::spawn(co_await boost::asio::this_coro::executor, "transport event relay",
                   relay_inner_events(std::move(receiver), events_), task_failure_to(log_));
}

void LazyTransport::detach() {
    std::shared_ptr<durud::AmpTransport> released;
    {
        std::lock_guard lock(inner_mutex_);
        released = std::exchange(inner_, nullptr);
    }
    if (released) log_("lazy transport: real transport detached");
}

boost::asio::awaitable<void> relay_inner_events(durud::TransportEventReceiver from, durud::TransportEventSender to) {
    for (;;) {
        // An error other than closed falls through to the next receive, so a lagging relay carries
        // on with later events.
        auto next = co_await from.receive();
        if (next) {
            (void)to.send(std::move(*next));
        } else if (next.error().is_closed()) {
            co_return;
        }
    }
}

}  // namespace brindmoor::adapters
