#pragma once

// A transport for tests: records every call and every written block with the
// virtual time it was written at, answers with scripted results, and lets the
// test (or a simulated amp) send events to its subscribers.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "durud/codec/bytes.hpp"
#include "durud/transport/amp_transport.hpp"
#include "runtime/clock.hpp"
#include "runtime/unbounded_queue.hpp"

namespace brindmoor::durud::testing {

struct RecordedWrite {
    runtime::TimePoint at;
    Bytes block;
};

class FakeTransport final : public AmpTransport {
public:
    explicit FakeTransport(const runtime::Clock& clock);

    boost::asio::awaitable<TransportResult> start_scan() override;
    boost::asio::awaitable<void> stop_scan() override;
    boost::asio::awaitable<TransportResult> connect(std::string id) override;
    boost::asio::awaitable<std::expected<bool, std::string>> connect_saved(std::string id) override;
    boost::asio::awaitable<void> disconnect() override;
    boost::asio::awaitable<TransportResult> write(std::span<const std::uint8_t> bytes) override;
    TransportEventReceiver subscribe() override;

    // Sends an event to every subscriber.
    void emit(TransportEvent event);

    // Scripted answers.
    TransportResult start_scan_result;
    TransportResult connect_result;
    std::expected<bool, std::string> connect_saved_result = false;
    // Like a real transport, disconnect reports Disconnected{unexpected=false}.
    bool report_disconnect = true;
    // Called with every written block after it was recorded (a simulated amp answers here).
    std::function<void(const Bytes&)> on_write;

    // From now on every write waits (unrecorded) until release_writes(): the writer
    // stays busy while its other inputs pile up.
    void hold_writes();
    void release_writes();

    // "start_scan", "stop_scan", "connect:<id>", "connect_saved:<id>", "disconnect", in call order.
    const std::vector<std::string>& calls() const { return calls_; }
    const std::vector<RecordedWrite>& writes() const { return writes_; }
    void clear_writes() { writes_.clear(); }

private:
    const runtime::Clock& clock_;
    TransportEventSender events_;
    std::vector<std::string> calls_;
    std::vector<RecordedWrite> writes_;
    std::shared_ptr<runtime::UnboundedQueue<int>::Receiver> gate_;
    std::optional<runtime::UnboundedQueue<int>::Sender> gate_opener_;
};

}  // namespace brindmoor::durud::testing
