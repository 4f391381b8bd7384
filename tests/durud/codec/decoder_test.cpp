/*
 * Drives FrameDecoder with raw notification bytes and checks the messages and events that come
 * out. Block headers, where present, are taken off, and the frames between F0 and F7 are checked
 * and decoded. A chunk frame joins a series that yields one message when all its chunks are in;
 * other good frames yield a message at once. Fixture records the events and supplies the clock,
 * and drain empties the message queue. A decoder keeps unfinished bytes, the running series and a
 * checksum flag between feeds, so the order of the feeds matters.
 */
#include "durud/codec/decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "durud/codec/framing.hpp"
#include "hex.hpp"
#include "printers.hpp"

namespace brindmoor::durud {
namespace {

using ::brindmoor::durud::PrintTo;

using namespace std::chrono_literals;
using testing::concat;
using testing::hex;

// One reported event, fields flattened as "key=value" for easy comparison.
struct Event {
    std::string name;
    std::vector<std::string> fields;
    friend bool operator==(const Event&, const Event&) = default;
};

void PrintTo(const Event& e, std::ostream* os) {
    *os << e.name;
    for (const auto& f : e.fields) *os << ' ' << f;
}

// A decoder with a recorded event list and a hand-moved monotonic clock.
struct Fixture {
    // events and now are declared before decoder, whose callbacks point back into this object; a
    // Fixture must therefore stay where it was built.
    std::vector<Event> events;
    MonotonicTime now{};
    FrameDecoder decoder{[this](std::string_view name, std::span<const DecoderField> fields) {
                             Event e{std::string(name), {}};
                             for (const auto& [key, value] : fields)
                                 e.fields.push_back(std::string(key) + "=" + value);
                             events.push_back(std::move(e));
                         },
                         [this] { return now; }};

    // Takes messages until none is left, so a second drain returns only what came in since.
    std::vector<DecodedMessage> drain() {
        std::vector<DecodedMessage> out;
        while (auto m = decoder.take_message()) out.push_back(std::move(*m));
        return out;
    }
};

// The fourth byte, 4D, is the XOR of the bytes between 2F and F7. The 01 after 2F carries the high
// bits of the bytes behind it: its bit 0 turns 4E into CE.
const Bytes kFirmwareFrame = hex("F0 01 12 4D 03 2F 01 4E 01 0A 08 01 F7");
// The header's 1D is 29, the 16 header bytes plus the 13 of the frame.
const Bytes kFirmwareBlock = concat({hex("01 FE 00 00 53 FE 1D 00 00 00 00 00 00 00 00 00"), kFirmwareFrame});
const DecodedMessage kFirmware{hex("CE 01 0A 08 01"), 0x12, 0x03, 0x2F};
// Unpacked, the chunk reads 02 00 03 00 7F D9: two chunks expected, index 0, three data bytes. The
// leading 20 has bit 5 set and so turns the sixth byte, 59, into D9.
const Bytes kChunk0 = hex("F0 01 07 07 03 01 20 02 00 03 00 7F 59 F7");
// Index 1 with two data bytes, 02 and 54, so the joined message has 3 + 2 = 5 bytes.
const Bytes kChunk1 = hex("F0 01 07 57 03 01 00 02 01 02 02 54 F7");
const DecodedMessage kJoined{hex("00 7F D9 02 54"), 0x07, 0x03, 0x01};

Bytes block_of(const Bytes& frame) {
    return wrap_in_block(frame);
}

// The body is given unpacked, so values above 7F such as AA are allowed; seq comes back as the
// message's second field.
Bytes frame_of(std::uint8_t cmd, std::uint8_t sub, const Bytes& body, std::uint8_t seq = 1) {
    std::uint8_t counter = seq;
    return encode_frame(counter, cmd, sub, body, seq, false);
}

TEST(FrameDecoder, DecodesTheFirmwareBlockWithOrWithoutHeader) {
    for (const Bytes& input : {kFirmwareBlock, kFirmwareFrame}) {
        Fixture f;
        f.decoder.feed(input);
        EXPECT_EQ(f.drain(), std::vector<DecodedMessage>{kFirmware});
        EXPECT_TRUE(f.events.empty());
    }
}

TEST(FrameDecoder, JoinsTheTwoChunkExample) {
    Fixture f;
    f.decoder.feed(kChunk0);
    EXPECT_TRUE(f.decoder.reassembly_in_progress());
    EXPECT_TRUE(f.drain().empty());
    f.decoder.feed(kChunk1);
    EXPECT_EQ(f.drain(), std::vector<DecodedMessage>{kJoined});
    EXPECT_FALSE(f.decoder.reassembly_in_progress());
    EXPECT_EQ(f.events, (std::vector<Event>{
                            {"reassembly_started", {"chunks_expected=2"}},
                            {"reassembly_complete", {"chunks_received=2", "chunks_expected=2", "bytes=5"}}}));
}

TEST(FrameDecoder, ChunksMayArriveInAnyOrder) {
    Fixture f;
    // Chunk 1 comes first, yet the data is joined by index and not by arrival.
    f.decoder.feed(concat({kChunk1, kChunk0}));
    const auto messages = f.drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].data, kJoined.data);
}

struct SplitCase {
    const char* name;
    std::vector<Bytes> notifications;
    std::size_t messages;
};

class Splitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, YieldsEveryMessage) {
    Fixture f;
    for (const Bytes& n : GetParam().notifications) f.decoder.feed(n);
    const auto messages = f.drain();
    EXPECT_EQ(messages.size(), GetParam().messages);
    for (const auto& m : messages) EXPECT_EQ(m, kFirmware);
    EXPECT_TRUE(f.events.empty());
}

const Bytes kTwoFrameBlock = block_of(concat({kFirmwareFrame, kFirmwareFrame}));

// The cut at 20 falls four bytes into the frame, after the 16 header bytes. In
// frame_over_two_blocks each part has a block header of its own, so the frame is whole only once
// both headers are removed.
INSTANTIATE_TEST_SUITE_P(
    Cases, Splitting,
    ::testing::Values(SplitCase{"two_blocks_one_notification", {concat({kFirmwareBlock, kFirmwareBlock})}, 2},
                      SplitCase{"two_frames_one_block", {kTwoFrameBlock}, 2},
                      SplitCase{"block_over_two_notifications",
                                {Bytes(kFirmwareBlock.begin(), kFirmwareBlock.begin() + 20),
                                 Bytes(kFirmwareBlock.begin() + 20, kFirmwareBlock.end())},
                                1},
                      SplitCase{"frame_over_two_blocks",
                                {block_of(Bytes(kFirmwareFrame.begin(), kFirmwareFrame.begin() + 5)),
                                 block_of(Bytes(kFirmwareFrame.begin() + 5, kFirmwareFrame.end()))},
                                1},
                      SplitCase{"junk_before_block", {concat({hex("33 44 55"), kFirmwareBlock})}, 1},
                      SplitCase{"junk_before_frame", {concat({hex("33 44 55"), kFirmwareFrame})}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct DefectCase {
    const char* name;
    Bytes input;
    std::vector<Event> events;
    std::size_t messages;
};

class Defects : public ::testing::TestWithParam<DefectCase> {};

TEST_P(Defects, AreReportedAndSkipped) {
    Fixture f;
    f.decoder.feed(GetParam().input);
    EXPECT_EQ(f.drain().size(), GetParam().messages);
    EXPECT_EQ(f.events, GetParam().events);
}

Bytes with_bad_checksum(Bytes frame) {
    // Byte 3 holds the checksum. Flipping its lowest bit makes it wrong, 4D becomes 4C, but leaves
    // it below 80, so the frame's borders stay as they were.
    frame[3] ^= 0x01;
    return frame;
}

// A second F0 before any F7 gives up the two bytes held and starts afresh. Chunk indexes run from
// 0 to count - 1, so 02 02 is refused. A body of two bytes is too short for the three-byte chunk
// header and passes as an ordinary message, as do the bodies under commands 04 and 05.
INSTANTIATE_TEST_SUITE_P(
    Cases, Defects,
    ::testing::Values(
        DefectCase{"interrupted",
                   concat({hex("F0 A1"), kFirmwareFrame}),
                   {{"dropped", {"reason=interrupted_partial_chunk", "bytes=2"}}},
                   1},
        DefectCase{"truncated", hex("F0 01 05 F7"), {{"truncated", {"bytes=4"}}}, 0},
        DefectCase{
            "invalid_framing", hex("F0 02 01 00 03 2F F7"), {{"dropped", {"reason=invalid_framing"}}}, 0},
        DefectCase{"checksum", with_bad_checksum(kFirmwareFrame), {{"checksum_mismatch", {"bytes=13"}}}, 0},
        DefectCase{"chunk_count_zero",
                   frame_of(0x03, 0x01, hex("00 00 01 AA")),
                   {{"dropped", {"reason=invalid_reassembly_header"}}},
                   0},
        DefectCase{"chunk_index_at_count",
                   frame_of(0x03, 0x01, hex("02 02 01 AA")),
                   {{"dropped", {"reason=invalid_reassembly_header"}}},
                   0},
        DefectCase{"short_chunk_is_a_message", frame_of(0x03, 0x01, hex("01 00")), {}, 1},
        DefectCase{"ack_is_never_a_chunk", frame_of(0x04, 0x01, hex("01 00 01 AA")), {}, 1},
        DefectCase{"alt_ack_is_never_a_chunk", frame_of(0x05, 0x01, hex("01 00 01 AA")), {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameDecoder, ChecksumFailureOfAChunkResetsTheSeries) {
    Fixture f;
    f.decoder.feed(kChunk0);
    // This frame fails its checksum as well, but only a chunk frame may end the series.
    f.decoder.feed(with_bad_checksum(frame_of(0x05, 0x01, hex("02 01 01 AA"))));
    EXPECT_TRUE(f.decoder.reassembly_in_progress()) << "0x05/0x01 is no chunk frame";
    EXPECT_FALSE(f.decoder.chunk_checksum_failed());
    f.decoder.feed(with_bad_checksum(kChunk1));
    EXPECT_FALSE(f.decoder.reassembly_in_progress());
    EXPECT_TRUE(f.decoder.chunk_checksum_failed());
    f.decoder.clear_chunk_checksum_failed();
    EXPECT_FALSE(f.decoder.chunk_checksum_failed());
}

TEST(FrameDecoder, InvalidChunkLeavesTheSeriesRunning) {
    Fixture f;
    f.decoder.feed(kChunk0);
    f.decoder.feed(frame_of(0x03, 0x01, hex("02 02 01 AA")));
    f.decoder.feed(kChunk1);
    EXPECT_EQ(f.drain(), std::vector<DecodedMessage>{kJoined});
}

TEST(FrameDecoder, RepeatedIndexReplacesTheEarlierData) {
    Fixture f;
    f.decoder.feed(frame_of(0x03, 0x01, hex("02 00 01 AA")));
    // Index 0 again: BB takes the place of AA and the series still has one chunk of two.
    f.decoder.feed(frame_of(0x03, 0x01, hex("02 00 01 BB")));
    EXPECT_TRUE(f.drain().empty()) << "a repeated index must not complete the series";
    f.decoder.feed(frame_of(0x03, 0x01, hex("02 01 01 CC")));
    const auto messages = f.drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].data, hex("BB CC"));
}

TEST(FrameDecoder, SeriesOfOneChunkCompletesInOneFeed) {
    Fixture f;
    f.decoder.feed(frame_of(0x01, 0x01, hex("01 00 09 AA BB"), 0x2A));
    EXPECT_EQ(f.drain(), (std::vector<DecodedMessage>{{hex("AA BB"), 0x2A, 0x01, 0x01}}))
        << "a length byte beyond the data takes the remaining data";
    EXPECT_EQ(f.events, (std::vector<Event>{
                            {"reassembly_started", {"chunks_expected=1"}},
                            {"reassembly_complete", {"chunks_received=1", "chunks_expected=1", "bytes=2"}}}));
}

TEST(FrameDecoder, DifferentCountStartsANewSeries) {
    Fixture f;
    f.decoder.feed(frame_of(0x03, 0x01, hex("02 00 01 AA")));
    f.decoder.feed(frame_of(0x03, 0x01, hex("03 00 01 BB")));
    f.decoder.feed(frame_of(0x03, 0x01, hex("03 01 01 CC")));
    // Had the first series been kept, this chunk would complete it as AA DD. Instead it starts a
    // third one, and the next chunk a fourth, which gives the four start events.
    f.decoder.feed(frame_of(0x03, 0x01, hex("02 01 01 DD")));
    EXPECT_TRUE(f.drain().empty()) << "the old series was dropped";
    f.decoder.feed(frame_of(0x03, 0x01, hex("03 02 01 EE")));
    EXPECT_TRUE(f.drain().empty()) << "the count-2 chunk replaced the count-3 series";
    EXPECT_EQ(std::count_if(f.events.begin(), f.events.end(),
                            [](const Event& e) { return e.name == "reassembly_started"; }),
              4);
}

TEST(FrameDecoder, PendingOverflowAtMoreThan4096Bytes) {
    Fixture f;
    f.decoder.feed(kChunk0);
    Bytes filler(4096, 0x11);
    // F0 opens a frame that never ends, so the bytes pile up while the decoder waits for F7.
    filler[0] = 0xF0;
    f.decoder.feed(filler);
    EXPECT_TRUE(f.events.size() == 1) << "exactly 4096 bytes stay in place";
    EXPECT_TRUE(f.decoder.reassembly_in_progress());
    // One byte more makes 4097; the overflow drops the pending bytes and the running series with
    // them.
    f.decoder.feed(hex("11"));
    ASSERT_EQ(f.events.size(), 2u);
    EXPECT_EQ(f.events[1], (Event{"dropped", {"reason=chunk_buffer_overflow", "bytes=4097"}}));
    EXPECT_FALSE(f.decoder.reassembly_in_progress());
    f.decoder.feed(kFirmwareFrame);
    EXPECT_EQ(f.drain(), std::vector<DecodedMessage>{kFirmware}) << "pending was emptied";
}

TEST(FrameDecoder, RawOverflowDropsTheNotificationBuffer) {
    Fixture f;
    Bytes big(4097, 0x00);
    f.decoder.feed(big);
    ASSERT_FALSE(f.events.empty());
    EXPECT_EQ(f.events[0], (Event{"dropped", {"reason=buffer_overflow", "bytes=4097"}}));
    f.decoder.feed(kFirmwareBlock);
    EXPECT_EQ(f.drain(), std::vector<DecodedMessage>{kFirmware});
}

TEST(FrameDecoder, StaleSeriesIsDroppedOnlyPastTheMaximumAge) {
    Fixture f;
    EXPECT_FALSE(f.decoder.reset_if_stale(f.now + 10s, 2s)) << "idle";
    EXPECT_TRUE(f.events.empty());
    f.now = MonotonicTime{} + 5s;
    f.decoder.feed(kChunk0);
    // Removes reassembly_started, so that the later comparison sees the reset alone.
    f.events.clear();
    // The chunk came at 5 s. At 7 s its age equals the limit and the series stays; one nanosecond
    // later it is dropped.
    EXPECT_FALSE(f.decoder.reset_if_stale(f.now + 2s, 2s));
    EXPECT_FALSE(f.decoder.reset_if_stale(f.now - 1s, 2s)) << "a time before the chunk counts as age 0";
    EXPECT_TRUE(f.decoder.reset_if_stale(f.now + 2s + 1ns, 2s));
    EXPECT_EQ(f.events, (std::vector<Event>{{"reassembly_reset",
                                             {"reason=stale", "chunks_received=1", "chunks_expected=2"}}}));
    EXPECT_FALSE(f.decoder.reassembly_in_progress());
}

TEST(FrameDecoder, ResetClearsEverythingButTheCallback) {
    Fixture f;
    // Leaves a queued message, a set checksum flag and a half-received frame behind, so reset has
    // each of them to clear.
    f.decoder.feed(concat({kFirmwareFrame, kChunk0, with_bad_checksum(kChunk1), hex("F0 01")}));
    f.decoder.reset();
    EXPECT_FALSE(f.decoder.take_message().has_value());
    EXPECT_FALSE(f.decoder.reassembly_in_progress());
    EXPECT_FALSE(f.decoder.chunk_checksum_failed());
    f.events.clear();
    f.decoder.feed(concat({kChunk0, kChunk1}));
    EXPECT_EQ(f.drain(), std::vector<DecodedMessage>{kJoined});
    // Start and completion only: a leftover F0 01 would have added an event for an interrupted
    // frame.
    EXPECT_EQ(f.events.size(), 2u);
}

TEST(FrameDecoder, WorksWithoutCallback) {
    FrameDecoder decoder;
    // The broken-off frame and the truncated one would each report an event; without a callback
    // they are skipped quietly and the chunks still join.
    decoder.feed(concat({hex("F0 A1"), kChunk0, hex("F0 01 05 F7"), kChunk1}));
    const auto message = decoder.take_message();
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, kJoined);
}

}  // namespace
}  // namespace brindmoor::durud
