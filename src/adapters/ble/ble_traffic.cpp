// Traffic over an established link: paced writes and the disconnect.

#include "adapters/ble/durud_ble_transport.hpp"
#include "durud/diag/diag.hpp"

namespace brindmoor::adapters {
namespace {

// The most bytes handed to the peripheral in one write_without_response.
constexpr std::size_t max_piece = 100;

}  // namespace

// Sends the bytes in order and stops at the first piece that fails. Pieces already sent are not
// taken back, so an error can mean a partial write. The span is read again after each suspension,
// so the caller's buffer must stay alive until the write completes.
boost::asio::awaitable<durud::TransportResult> DurudBleTransport::write(std::span<const std::uint8_t> bytes) {
    // Held for the whole block, so two writes never interleave their pieces.
    auto whole_write = co_await write_lock_.lock();
    // Copied out once the lock is held, so a write that had to wait sees the current link, and the
    // state is not held across the awaits below.
    auto link = state_->with([](DurudBleState& s) { return s.link; });
    const std::string size = std::to_string(bytes.size());
    if (!link) {
        log_("write of " + size + " bytes refused: not connected");
        co_return std::unexpected(std::string("not connected"));
    }
    // Rounds up: 250 bytes give (250 + 99) / 100 = 3 pieces of 100, 100 and 50. An empty write
    // gives 0 pieces and succeeds without sending anything.
    const std::size_t pieces = (bytes.size() + max_piece - 1) / max_piece;
    log_("write " + size + " bytes in " + std::to_string(pieces) + " sub-write(s): " + diag::hex_preview(bytes));
    const auto start = timers_.now();
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        if (piece > 0 && write_delay_ > std::chrono::milliseconds::zero()) {
            co_await runtime::sleep_for(timers_, write_delay_);
        }
        const auto chunk = bytes.subspan(piece * max_piece, std::min(max_piece, bytes.size() - piece * max_piece));
        auto written = co_await link->peripheral->write_without_response(link->write_characteristic, chunk);
        if (!written) {
            log_("sub-write " + std::to_string(piece + 1) + "/" + std::to_string(pieces) + " failed after " +
                 std::to_string(elapsed_ms(start)) + "ms: " + written.error());
            co_return std::unexpected("write: " + written.error());
        }
    }
    log_("write of " + size + " bytes completed in " + std::to_string(elapsed_ms(start)) + "ms");
    co_return durud::TransportResult{};
}

// Prefers the live link's peripheral, then that of a connect still pending, so an attempt under
// way can be called off as well.
boost::asio::awaitable<void> DurudBleTransport::disconnect() {
    auto peripheral = state_->with([](DurudBleState& s) -> std::shared_ptr<BlePeripheral> {
        // Set before the platform is asked, so the request is already on record when the loss is
        // noticed.
        s.disconnect_requested = true;
        if (s.link) return s.link->peripheral;
        if (s.pending_target) {
            if (const auto cached = s.session_cache.find(*s.pending_target); cached != s.session_cache.end()) {
                return cached->second;
            }
        }
        return nullptr;
    });
    if (peripheral) {
        // The pump or the central event loop reports the expected loss.
        log_("disconnect: tearing link down");
        (void)co_await peripheral->disconnect();
        co_return;
    }
    log_("disconnect: nothing connected, reporting teardown");
    // With no peripheral to tear down, no loss will follow to be reported, so the request is
    // closed and the event sent from here.
    state_->with([](DurudBleState& s) { s.disconnect_requested = false; });
    send(durud::TransportEvent::Disconnected{false});
}

}  // namespace brindmoor::adapters
