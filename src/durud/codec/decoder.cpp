/*
 * Rebuilds amp messages from notifications that may cut blocks and frames at any point. New bytes
 * enter raw_, block contents move on to pending_, and frames are cut from there, checked and
 * unpacked. An ordinary message goes straight to queue_; a chunk waits in chunks_ until its series
 * is complete and is then queued as one joined message. The caller feeds bytes, takes messages
 * until none is left, and calls reset_if_stale to give up on a series that has stopped arriving.
 */
#include "durud/codec/decoder.hpp"

#include <algorithm>

#include "durud/codec/framing.hpp"
#include "durud/codec/seven_bit.hpp"

namespace brindmoor::durud {
namespace {

constexpr std::uint8_t kBlockMark0 = 0x01;
constexpr std::uint8_t kBlockMark1 = 0xFE;
constexpr std::size_t kBlockLengthOffset = 6;
// Start, protocol, sequence, checksum, command, sub-command and end byte: a frame with an empty
// body.
constexpr std::size_t kMinFrameSize = 7;
constexpr std::size_t kChunkHeaderSize = 3;

bool is_chunk_frame(std::uint8_t cmd, std::uint8_t sub) {
    return (cmd == 0x01 || cmd == 0x03) && sub == 0x01;
}

std::string text(std::size_t number) {
    return std::to_string(number);
}

}  // namespace

FrameDecoder::FrameDecoder(DecoderEventCallback callback, MonotonicNow now)
    : callback_(std::move(callback)), now_(std::move(now)) {}

// One call can complete no message or several, so the queue should be drained after each feed.
void FrameDecoder::feed(ByteView notification) {
    raw_.insert(raw_.end(), notification.begin(), notification.end());
    // Exactly 4096 bytes are still accepted. Beyond that the new notification goes too, and the
    // open series is given up because the lost bytes may have held one of its chunks.
    if (raw_.size() > kBufferLimit) {
        report("dropped", {{"reason", "buffer_overflow"}, {"bytes", text(raw_.size())}});
        raw_.clear();
        reset_reassembly();
    }
    // If a block was taken, a partial block behind it stays in raw_ and is completed by the next
    // notification.
    const bool took_block = take_blocks();
    if (!took_block && !raw_.empty()) {
        // Frames without a block header, or the first part of a block longer than one notification:
        // header bytes ahead of the start byte are discarded when the frame is cut.
        pending_.insert(pending_.end(), raw_.begin(), raw_.end());
        raw_.clear();
    }
    cut_frames();
}

// Moves the contents of each complete block to pending_ and tells whether there was one. Bytes
// ahead of a block mark are erased together with that block.
bool FrameDecoder::take_blocks() {
    bool took = false;
    while (raw_.size() >= 2) {
        std::size_t i = 0;
        while (i + 1 < raw_.size() && !(raw_[i] == kBlockMark0 && raw_[i + 1] == kBlockMark1)) {
            ++i;
        }
        if (i + 1 >= raw_.size() || i + kBlockLengthOffset >= raw_.size()) {
            break;
        }
        const std::size_t length = raw_[i + kBlockLengthOffset];
        // A length below 16 would put the end of the copied range before its start. The lower
        // bound also ensures that each round removes bytes, so the loop ends.
        if (length < kBlockHeaderSize || raw_.size() < i + length) {
            break;
        }
        const auto block = raw_.begin() + static_cast<std::ptrdiff_t>(i);
        // Only the part after the header is kept: a block of length 23 yields 7 bytes.
        pending_.insert(pending_.end(), block + kBlockHeaderSize,
                        block + static_cast<std::ptrdiff_t>(length));
        raw_.erase(raw_.begin(), block + static_cast<std::ptrdiff_t>(length));
        took = true;
    }
    return took;
}

// Cuts as many frames as are complete; an unfinished one stays in pending_ for the next feed.
// Bytes ahead of a frame go when that frame is erased.
void FrameDecoder::cut_frames() {
    while (!pending_.empty()) {
        const auto start_it = std::find(pending_.begin(), pending_.end(), kFrameStart);
        if (start_it == pending_.end() || start_it + 1 == pending_.end()) {
            break;
        }
        const auto end_it = std::find(start_it + 1, pending_.end(), kFrameEnd);
        if (end_it == pending_.end()) {
            break;
        }
        // The last start byte before the end byte begins the frame; an earlier one began a frame
        // that was cut short.
        const auto frame_start =
            std::find(std::make_reverse_iterator(end_it), std::make_reverse_iterator(start_it), kFrameStart)
                .base() -
            1;
        // For F0 01 05 F0 ... F7 the frame begins at offset 3, and the 3 bytes before it are
        // reported as dropped.
        if (frame_start != start_it) {
            report("dropped", {{"reason", "interrupted_partial_chunk"},
                               {"bytes", text(static_cast<std::size_t>(frame_start - start_it))}});
        }
        // The frame is copied before the erase, which would invalidate a view into pending_.
        const Bytes frame(frame_start, end_it + 1);
        pending_.erase(pending_.begin(), end_it + 1);
        handle_frame(frame);
    }
    if (pending_.size() > kBufferLimit) {
        report("dropped", {{"reason", "chunk_buffer_overflow"}, {"bytes", text(pending_.size())}});
        pending_.clear();
        reset_reassembly();
    }
}

void FrameDecoder::handle_frame(ByteView frame) {
    const std::size_t n = frame.size();
    if (n < kMinFrameSize) {
        report("truncated", {{"bytes", text(n)}});
        return;
    }
    if (frame[1] != kFrameProtocol) {
        report("dropped", {{"reason", "invalid_framing"}});
        return;
    }
    const ByteView packed = frame.subspan(6, n - kMinFrameSize);
    const std::uint8_t seq = frame[2];
    const std::uint8_t cmd = frame[4];
    const std::uint8_t sub = frame[5];
    // The checksum covers the packed body only, so it is compared before unpacking. A damaged
    // chunk leaves a gap in its series, hence the whole series is dropped and the flag raised. The
    // flag stays set until the caller clears it or calls reset().
    if (frame_checksum(packed) != frame[3]) {
        if (is_chunk_frame(cmd, sub)) {
            chunk_checksum_failed_ = true;
            reset_reassembly();
        }
        report("checksum_mismatch", {{"bytes", text(n)}});
        return;
    }
    Bytes data = decode_seven_bit(packed);
    // A body too short for the three header bytes is queued as an ordinary message.
    if (is_chunk_frame(cmd, sub) && data.size() >= kChunkHeaderSize) {
        handle_chunk(std::move(data), seq, cmd, sub);
    } else {
        queue_.push_back(DecodedMessage{std::move(data), seq, cmd, sub});
    }
}

void FrameDecoder::handle_chunk(Bytes data, std::uint8_t seq, std::uint8_t cmd, std::uint8_t sub) {
    const unsigned total = data[0];
    const std::uint8_t index = data[1];
    // The stated length is capped by what arrived: 200 stated with 150 present keeps 150.
    const std::size_t length = std::min<std::size_t>(data[2], data.size() - kChunkHeaderSize);
    // This also refuses a total of 0. With every index below the total, the map holds `total`
    // entries exactly when no chunk is missing.
    if (index >= total) {
        report("dropped", {{"reason", "invalid_reassembly_header"}});
        return;
    }
    if (expected_total_ == 0 || expected_total_ != total || series_cmd_ != cmd || series_sub_ != sub) {
        reset_reassembly();
        series_cmd_ = cmd;
        series_sub_ = sub;
        expected_total_ = total;
        report("reassembly_started", {{"chunks_expected", text(total)}});
    }
    const auto chunk_begin = data.begin() + kChunkHeaderSize;
    // A repeated index replaces the earlier chunk without raising the count.
    chunks_[index] = Bytes(chunk_begin, chunk_begin + static_cast<std::ptrdiff_t>(length));
    last_chunk_at_ = now_();
    if (chunks_.size() < expected_total_) {
        return;
    }
    Bytes joined;
    // The map is ordered by index, so chunks that arrived as 2, 0, 1 are still joined as 0, 1, 2.
    for (const auto& [chunk_index, chunk] : chunks_) {
        joined.insert(joined.end(), chunk.begin(), chunk.end());
    }
    const std::size_t joined_size = joined.size();
    queue_.push_back(DecodedMessage{std::move(joined), seq, series_cmd_, series_sub_});
    report(
        "reassembly_complete",
        {{"chunks_received", text(total)}, {"chunks_expected", text(total)}, {"bytes", text(joined_size)}});
    reset_reassembly();
}

std::optional<DecodedMessage> FrameDecoder::take_message() {
    if (queue_.empty()) {
        return std::nullopt;
    }
    DecodedMessage message = std::move(queue_.front());
    queue_.pop_front();
    return message;
}

bool FrameDecoder::reassembly_in_progress() const {
    return !chunks_.empty() || expected_total_ != 0;
}

bool FrameDecoder::reset_if_stale(MonotonicTime now, std::chrono::nanoseconds max_age) {
    if (!last_chunk_at_ || (chunks_.empty() && expected_total_ == 0)) {
        return false;
    }
    // A `now` before the last chunk counts as age zero, and an age equal to max_age is still
    // fresh.
    const auto age = now > *last_chunk_at_ ? now - *last_chunk_at_ : MonotonicTime::duration::zero();
    if (age <= max_age) {
        return false;
    }
    report("reassembly_reset", {{"reason", "stale"},
                                {"chunks_received", text(chunks_.size())},
                                {"chunks_expected", text(expected_total_)}});
    reset_reassembly();
    return true;
}

// Unlike reset_reassembly, this also discards buffered bytes and messages not yet taken.
void FrameDecoder::reset() {
    raw_.clear();
    pending_.clear();
    queue_.clear();
    chunk_checksum_failed_ = false;
    reset_reassembly();
}

void FrameDecoder::reset_reassembly() {
    series_cmd_ = 0;
    series_sub_ = 0;
    expected_total_ = 0;
    chunks_.clear();
    last_chunk_at_.reset();
}

void FrameDecoder::report(std::string_view event, std::initializer_list<DecoderField> fields) const {
    if (callback_) {
        callback_(event, std::span<const DecoderField>(fields.begin(), fields.size()));
    }
}

}  // namespace brindmoor::durud
