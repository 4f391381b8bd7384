#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "durud/codec/bytes.hpp"

namespace brindmoor::durud {

// One complete message from the amp; a joined chunk series carries the chunks' data in index
// order and the sequence number of the frame that completed it.
struct DecodedMessage {
    Bytes data;
    std::optional<std::uint8_t> seq;
    std::uint8_t cmd = 0;
    std::uint8_t sub = 0;

    friend bool operator==(const DecodedMessage&, const DecodedMessage&) = default;
};

using DecoderField = std::pair<std::string_view, std::string>;
// Receives an event name and its fields (key, value as text), for diagnostics only.
using DecoderEventCallback =
    std::function<void(std::string_view event, std::span<const DecoderField> fields)>;
using MonotonicTime = std::chrono::steady_clock::time_point;
using MonotonicNow = std::function<MonotonicTime()>;

// Turns the stream of notification payloads back into complete messages: takes frames out of
// their blocks, cuts and checks them, unpacks their bodies and joins chunk series. Bad input is
// dropped at the smallest unit that holds it; memory stays bounded by the two 4096-byte buffer
// limits and the chunk map.
class FrameDecoder {
  public:
    static constexpr std::size_t kBufferLimit = 4096;

    explicit FrameDecoder(
        DecoderEventCallback callback = {},
        MonotonicNow now = [] { return std::chrono::steady_clock::now(); });

    void feed(ByteView notification);
    std::optional<DecodedMessage> take_message();
    bool reassembly_in_progress() const;
    // Drops a series whose last chunk is older than max_age; true when one was dropped.
    bool reset_if_stale(MonotonicTime now, std::chrono::nanoseconds max_age);
    void reset();

    bool chunk_checksum_failed() const { return chunk_checksum_failed_; }
    void clear_chunk_checksum_failed() { chunk_checksum_failed_ = false; }

  private:
    bool take_blocks();
    void cut_frames();
    void handle_frame(ByteView frame);
    void handle_chunk(Bytes data, std::uint8_t seq, std::uint8_t cmd, std::uint8_t sub);
    void reset_reassembly();
    void report(std::string_view event, std::initializer_list<DecoderField> fields) const;

    Bytes raw_;
    Bytes pending_;
    std::deque<DecodedMessage> queue_;
    std::optional<MonotonicTime> last_chunk_at_;
    std::map<std::uint8_t, Bytes> chunks_;
    unsigned expected_total_ = 0;
    DecoderEventCallback callback_;
    MonotonicNow now_;
    bool chunk_checksum_failed_ = false;
    std::uint8_t series_cmd_ = 0;
    std::uint8_t series_sub_ = 0;
};

}  // namespace brindmoor::durud
