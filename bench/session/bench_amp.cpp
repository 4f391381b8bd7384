/*
 * Plays the amp inside the benchmark's own process: requests come in through write, and replies go
 * out as notification events to whoever has subscribed. write reads the command from the frame,
 * and answer publishes the reply before write completes, so no timer takes part. Scan and connect
 * calls change nothing; the link is announced only by come_online, which the benchmarks call after
 * the session has had a chance to subscribe.
 */
#include "bench_amp.hpp"

#include "durud/codec/framing.hpp"
#include "durud/codec/messages.hpp"
#include "durud/codec/preset_encoder.hpp"

namespace brindmoor::durud::bench {

namespace {

constexpr std::size_t kFrameOffset = kBlockHeaderSize;
constexpr std::size_t kChunk = 128;

}  // namespace

InstantAmp::InstantAmp(DurudTonePayload tone)
    : tone_(std::move(tone)), events_(TransportEvents::create(transport_event_capacity)) {}

boost::asio::awaitable<TransportResult> InstantAmp::start_scan() { co_return TransportResult{}; }
boost::asio::awaitable<void> InstantAmp::stop_scan() { co_return; }
boost::asio::awaitable<TransportResult> InstantAmp::connect(std::string) { co_return TransportResult{}; }
boost::asio::awaitable<std::expected<bool, std::string>> InstantAmp::connect_saved(std::string) { co_return false; }
boost::asio::awaitable<void> InstantAmp::disconnect() { co_return; }
TransportEventReceiver InstantAmp::subscribe() { return events_.subscribe(); }

void InstantAmp::come_online() {
    (void)events_.send(TransportEvent::Connected{"bench", "Durud 40"});
    (void)events_.send(TransportEvent::Ready{});
}

boost::asio::awaitable<TransportResult> InstantAmp::write(std::span<const std::uint8_t> bytes) {
    // Counted before the length check, so short writes count too; the live edit benchmark watches
    // this number to see that its edit arrived.
    ++writes_;
    // Index 5 past the block header is the highest one read below, hence at least 6 bytes;
    // anything shorter succeeds without an answer.
    if (bytes.size() < kFrameOffset + 6) co_return TransportResult{};
    const std::uint8_t seq = bytes[kFrameOffset + 2];
    const std::uint8_t cmd = bytes[kFrameOffset + 4];
    const std::uint8_t sub = bytes[kFrameOffset + 5];
    if (cmd == amp_cmd::kWrite && (sub == amp_sub::kPreset || sub == amp_sub::kPresetSwitch)) answer(amp_cmd::kAck, sub, {}, seq);
    if (cmd == amp_cmd::kRequest && sub == amp_sub::kPreset) {
        // One report per chunk, each carrying the request's sequence number.
        for (const Bytes& body : preset_chunk_bodies(encode_tone_payload(tone_), kChunk)) {
            answer(amp_cmd::kReport, amp_sub::kPreset, body, seq);
        }
    }
    co_return TransportResult{};
}

void InstantAmp::answer(std::uint8_t cmd, std::uint8_t sub, const Bytes& body, std::uint8_t seq) {
    // A local copy, so whatever encode_frame does to it is dropped and the next answer starts
    // again from its request's number.
    std::uint8_t counter = seq;
    (void)events_.send(TransportEvent::Notification{wrap_in_block(encode_frame(counter, cmd, sub, body, seq, false))});
}

DurudTonePayload bench_tone() {
    DurudTonePayload tone;
    tone.meta = Meta{"Bench", "", "A tone as large as a full preset.", "1", "bench"};
    const char* models[] = {"bias.noisegate", "BlueComp", "Booster", "Twin", "Phaser", "DelayMono", "bias.reverb"};
    // Seven effects of seven parameters, 49 values in all. "Booster" has to stay, as the live edit
    // benchmark addresses it by name.
    for (const char* model : models) {
        Effect effect{true, model, {}};
        for (int index = 0; index < 7; ++index) effect.params.push_back({index, 0.5f});
        tone.sigpath.push_back(std::move(effect));
    }
    return tone;
}

}  // namespace brindmoor::durud::bench
