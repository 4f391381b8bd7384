#pragma once

// The amp session's one link to an amp. Implementations are shared objects that
// any task may call at any time; failures are short technical texts such as
// "not connected", "Bluetooth is not available" or "write: …", which the session
// turns into sentences of its own.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "durud/transport/transport_event.hpp"
#include "runtime/broadcast.hpp"

namespace brindmoor::durud {

// Every transport owns one event channel of this capacity.
inline constexpr std::size_t transport_event_capacity = 256;

using TransportEvents = runtime::Broadcast<TransportEvent>;
using TransportEventSender = TransportEvents::Sender;
using TransportEventReceiver = TransportEvents::Receiver;

using TransportResult = std::expected<void, std::string>;

class AmpTransport {
public:
    virtual ~AmpTransport() = default;

    // Starts announcing nearby Durud amps as Discovered events until stop_scan or a connect.
    virtual boost::asio::awaitable<TransportResult> start_scan() = 0;

    // Stops announcing discoveries; harmless when no scan runs.
    virtual boost::asio::awaitable<void> stop_scan() = 0;

    // Stops scanning, then starts connecting to the device with this id; the link's
    // progress arrives as Connected, Ready, Error and Disconnected events.
    virtual boost::asio::awaitable<TransportResult> connect(std::string id) = 0;

    // Connects to a device known from an earlier run without scanning: true when an
    // attempt was started, false when the device is unknown (the caller then scans).
    virtual boost::asio::awaitable<std::expected<bool, std::string>> connect_saved(std::string id) = 0;

    // Tears the link (or the attempt under way) down; the loss is reported as
    // Disconnected with unexpected false, at once when there is nothing to tear down.
    virtual boost::asio::awaitable<void> disconnect() = 0;

    // Sends one block of the amp protocol; success means every piece was written.
    // The bytes must stay alive until the awaited call completes.
    virtual boost::asio::awaitable<TransportResult> write(std::span<const std::uint8_t> bytes) = 0;

    // A new receiver that sees every event sent after this call, in order.
    virtual TransportEventReceiver subscribe() = 0;
};

}  // namespace brindmoor::durud
