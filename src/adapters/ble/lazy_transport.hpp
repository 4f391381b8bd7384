#pragma once

// LazyTransport: the transport the amp session holds from its first moment. Until
// a real transport is attached it answers on its own; afterwards it forwards every
// operation to it and re-sends its events on its own channel, so the session keeps
// one receiver for the whole run.

#include <memory>
#include <mutex>

#include <boost/asio/awaitable.hpp>

#include "adapters/ble/ble_log.hpp"
#include "durud/transport.hpp"

namespace brindmoor::adapters {

class LazyTransport final : public durud::AmpTransport {
public:
    explicit LazyTransport(BleLogSink log);

    boost::asio::awaitable<durud::TransportResult> start_scan() override;
    boost::asio::awaitable<void> stop_scan() override;
    boost::asio::awaitable<durud::TransportResult> connect(std::string id) override;
    boost::asio::awaitable<std::expected<bool, std::string>> connect_saved(std::string id) override;
    boost::asio::awaitable<void> disconnect() override;
    boost::asio::awaitable<durud::TransportResult> write(std::span<const std::uint8_t> bytes) override;
    // Always a receiver of the placeholder's own channel, before and after attach.
    durud::TransportEventReceiver subscribe() override;

    // Installs the real transport (releasing an earlier one) and starts relaying its
    // events, on the calling coroutine's executor.
    boost::asio::awaitable<void> attach(std::shared_ptr<durud::AmpTransport> real);

    // Lets go of the attached transport, whose adapter is gone: operations answer as
    // before any attach until the next one. Its events still reach the channel.
    void detach();

    // Sends an event of the placeholder's own, such as the adapter state assumed at
    // start-up; dropped when nobody listens.
    void announce(durud::TransportEvent event);

private:
    // The attached transport, if any; the lock is held only to copy the pointer, so a
    // slow forwarded call never blocks attach or other callers.
    std::shared_ptr<durud::AmpTransport> current_inner() const;

    BleLogSink log_;
    durud::TransportEventSender events_;
    mutable std::mutex inner_mutex_;
    std::shared_ptr<durud::AmpTransport> inner_;
};

// Re-sends every event of `from` on `to` until `from` closes; lag reports are
// ignored (the missed events are lost).
boost::asio::awaitable<void> relay_inner_events(durud::TransportEventReceiver from, durud::TransportEventSender to);

}  // namespace brindmoor::adapters
