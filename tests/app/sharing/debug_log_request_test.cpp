/*
 * Checks how a diagnostics log becomes a gzipped JSON document, from the key order up to the
 * finished body. The JSON writer is compared against literal text, the compressor is checked by
 * itself, and build_upload_body is then checked as both combined with the heading and the size
 * cap. Compressed results are inflated with the gunzip helper before they are compared, so the
 * tests don't depend on the exact compressed bytes.
 */
#include "app/sharing/debug_log_request.hpp"

#include <gtest/gtest.h>

#include "app/sharing/diagnostics_upload.hpp"
#include "app/sharing/gzip_stream.hpp"
#include "app/sharing/upload_log_text.hpp"
#include "gunzip.hpp"
#include "json/text_reader.hpp"

namespace brindmoor::app {
namespace {

// The log text comes in two pieces that split just before a quote, so the expected JSON also shows
// that pieces are joined without a separator and escaped as one string.
DebugLogRequest request_with(std::optional<std::string> firmware, std::optional<std::string> model) {
    return DebugLogRequest{.device_id = "d",
                           .app_version = "1.3.1",
                           .log_text = {"line \"1", "\"\n"},
                           .firmware_version = std::move(firmware),
                           .bundle_id = "com.brindmoor.tones",
                           .amp_model = std::move(model)};
}

TEST(WriteDebugLogRequest, KeysInOrderAndOptionalKeysOnlyWhenGiven) {
    // An absent value drops its key, while an empty string keeps the key with "" as its value.
    const struct {
        std::optional<std::string> firmware;
        std::optional<std::string> model;
        const char* expected;
    } cases[] = {
        {std::nullopt, std::nullopt,
         R"({"device_id":"d","app_version":"1.3.1","log_text":"line \"1\"\n","bundle_id":"com.brindmoor.tones"})"},
        {"1.10.8.1", "Durud Mini",
         R"({"device_id":"d","app_version":"1.3.1","log_text":"line \"1\"\n","firmware_version":"1.10.8.1",)"
         R"("bundle_id":"com.brindmoor.tones","amp_model":"Durud Mini"})"},
        {"", "",
         R"({"device_id":"d","app_version":"1.3.1","log_text":"line \"1\"\n","firmware_version":"",)"
         R"("bundle_id":"com.brindmoor.tones","amp_model":""})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(write_debug_log_request(request_with(c.firmware, c.model)), c.expected);
    }
}

TEST(GzipCompress, ProducesAGzipStreamOfTheBytes) {
    // 100,000 bytes exceed the 65,536-byte chunk of gunzip, so reading them back takes more than
    // one round.
    const std::string text(100'000, 'x');
    const auto stream = gzip_compress(text);
    ASSERT_TRUE(stream.has_value());
    // A gzip stream has a 10-byte header and an 8-byte trailer, so 18 is the floor for any
    // content. Checking it first keeps the index reads below in range.
    ASSERT_GE(stream->size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>((*stream)[0]), 0x1F);  // gzip magic, not a bare zlib stream
    EXPECT_EQ(static_cast<unsigned char>((*stream)[1]), 0x8B);
    EXPECT_EQ(testing::gunzip(*stream), text);
    EXPECT_EQ(testing::gunzip(*gzip_compress("")), "");
}

TEST(GzipStream, PiecesMakeOneStreamOfTheirBytes) {
    std::string text;
    // The multiplier scatters the numbers: i = 1 gives 7919 and i = 2 gives 15838 % 10007 = 5831.
    for (int i = 0; text.size() < 300'000; ++i) text += "line " + std::to_string(i * 7919 % 10007) + "\n";
    GzipStream stream(16);  // far too little room reserved: it grows
    // substr clamps the last slice to what is left, so a length that is no multiple of 1000 loses
    // nothing.
    for (std::size_t at = 0; at < text.size(); at += 1000)
        stream.append(std::string_view(text).substr(at, 1000));
    const auto compressed = std::move(stream).finish();
    ASSERT_TRUE(compressed.has_value());
    EXPECT_EQ(testing::gunzip(*compressed), text);
}

// The "log_text" of an uploaded document, read back.
std::optional<std::string> uploaded_log_text(std::string_view log) {
    // The log_text pieces of request_with don't reach the body: the heading and the given log take
    // their place.
    const auto body = build_upload_body(log, request_with("1.10.8.1", std::nullopt));
    if (!body) return std::nullopt;
    const auto json = testing::gunzip(*body);
    if (!json) return std::nullopt;
    const auto document = json::parse_json_value(*json);
    if (!document) return std::nullopt;
    const json::Value* text = document->find("log_text");
    return text != nullptr && text->as_string() ? std::optional<std::string>(*text->as_string())
                                                : std::nullopt;
}

TEST(BuildUploadBody, TheDocumentOfTheHeadingAndTheKeptLog) {
    const auto body = build_upload_body("a \"quoted\" line\n", request_with("1.10.8.1", std::nullopt));
    ASSERT_TRUE(body.has_value());
    std::string heading = upload_heading();
    // The heading ends in a line feed, which JSON writes as two characters. The rest is used as it
    // is, so this holds while the heading has nothing else to escape.
    heading.replace(heading.size() - 1, 1, "\\n");
    EXPECT_EQ(testing::gunzip(*body), R"({"device_id":"d","app_version":"1.3.1","log_text":")" + heading +
                                          R"(a \"quoted\" line\n","firmware_version":"1.10.8.1",)"
                                          R"("bundle_id":"com.brindmoor.tones"})");
}

TEST(BuildUploadBody, EveryByteSurvivesTheSlicesAndTheCap) {
    // Escapes and multi-byte characters on and around every slice boundary.
    std::string log;
    // A round is 8 to 20 bytes: 7 for q, quote, backslash, tab, \x01 and the two bytes of é, up to
    // 12 of x, and the line feed. The changing length shifts the escapes against any fixed slice
    // size.
    for (int i = 0; log.size() < 400'000; ++i)
        log += "q\"\\\t\x01é" + std::string(static_cast<std::size_t>(i % 13), 'x') + "\n";
    EXPECT_EQ(uploaded_log_text(log), upload_heading() + log);

    // One byte over the cap: 3 + (kUploadCap - 2) = kUploadCap + 1. Dropping just that byte would
    // leave the stump "b", so the whole first line goes and the marker takes its place.
    const std::string over = "ab\n" + std::string(kUploadCap - 2, 'y');
    EXPECT_EQ(uploaded_log_text(over),
              upload_heading() + std::string(kUploadTruncationMarker) + std::string(kUploadCap - 2, 'y'));
}

}  // namespace
}  // namespace brindmoor::app
