#pragma once

// The amp side of the session benchmarks: a transport with no write delay that
// answers at once, like an amp that acknowledges every chunk and the preset switch
// and reports its tone when asked.

#include <cstddef>

#include "durud/codec/bytes.hpp"
#include "durud/codec/tone.hpp"
#include "durud/transport/amp_transport.hpp"

namespace brindmoor::durud::bench {

class InstantAmp final : public AmpTransport {
public:
    explicit InstantAmp(DurudTonePayload tone);

    boost::asio::awaitable<TransportResult> start_scan() override;
    boost::asio::awaitable<void> stop_scan() override;
    boost::asio::awaitable<TransportResult> connect(std::string id) override;
    boost::asio::awaitable<std::expected<bool, std::string>> connect_saved(std::string id) override;
    boost::asio::awaitable<void> disconnect() override;
    boost::asio::awaitable<TransportResult> write(std::span<const std::uint8_t> bytes) override;
    TransportEventReceiver subscribe() override;

    // Connected, Ready: the session then asks for the tone, which is answered at once.
    void come_online();
    std::size_t writes() const { return writes_; }

private:
    void answer(std::uint8_t cmd, std::uint8_t sub, const Bytes& body, std::uint8_t seq);

    DurudTonePayload tone_;
    TransportEventSender events_;
    std::size_t writes_ = 0;
};

DurudTonePayload bench_tone();

}  // namespace brindmoor::durud::bench
