#include "app/sharing/debug_log_request.hpp"

#include <gtest/gtest.h>

#include "gunzip.hpp"

namespace brindmoor::app {
namespace {

DebugLogRequest request_with(std::optional<std::string> firmware, std::optional<std::string> model) {
    return DebugLogRequest{.device_id = "d",
                           .app_version = "1.3.1",
                           .log_text = "line \"1\"\n",
                           .firmware_version = std::move(firmware),
                           .bundle_id = "com.brindmoor.tones",
                           .amp_model = std::move(model)};
}

TEST(WriteDebugLogRequest, KeysInOrderAndOptionalKeysOnlyWhenGiven) {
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
    const std::string text(100'000, 'x');
    const auto stream = gzip_compress(text);
    ASSERT_TRUE(stream.has_value());
    ASSERT_GE(stream->size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>((*stream)[0]), 0x1F);  // gzip magic, not a bare zlib stream
    EXPECT_EQ(static_cast<unsigned char>((*stream)[1]), 0x8B);
    EXPECT_EQ(testing::gunzip(*stream), text);
    EXPECT_EQ(testing::gunzip(*gzip_compress("")), "");
}

}  // namespace
}  // namespace brindmoor::app
