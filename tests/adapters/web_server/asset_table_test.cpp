/*
 * Looks up compressed assets by key and decodes them, then tests the Brotli decoder alone on
 * damaged and large input.
 */
#include "adapters/web_server/asset_table.hpp"

#include <gtest/gtest.h>

#include "adapters/web_server/asset_fixture.hpp"

namespace brindmoor::adapters {
namespace {

TEST(AssetTable, DecodesEntriesByExactKey) {
    testing::AssetFixture fixture;
    const AssetTable table = fixture.table();
    EXPECT_EQ(table.lookup("/index.html"), std::string(testing::kPage));
    EXPECT_EQ(table.lookup("/assets/index-abcd1234.js"), std::string(testing::kScript));
    // Keys match byte for byte: neither a different case nor a missing leading slash is forgiven
    // here, as fallbacks belong to the resolver.
    EXPECT_FALSE(table.lookup("/Index.html").has_value());
    EXPECT_FALSE(table.lookup("index.html").has_value());
}

TEST(AssetTable, RecordsHashSourcesOnlyForThePage) {
    testing::AssetFixture fixture;
    const AssetTable table = fixture.table();
    // Asserted rather than expected, because the next line reads element 0.
    ASSERT_EQ(table.hash_sources("/index.html").size(), 1u);
    EXPECT_EQ(table.hash_sources("/index.html")[0].source, testing::kScriptHash);
    EXPECT_TRUE(table.hash_sources("/assets/index-abcd1234.js").empty());
    EXPECT_TRUE(table.hash_sources("/missing").empty());
}

TEST(BrotliDecode, RefusesDamagedTruncatedAndTrailingBytes) {
    const auto good = testing::brotli_encode("hello, hello, hello");
    ASSERT_EQ(brotli_decode(good), "hello, hello, hello");

    // Each copy differs from a stream just shown to decode, so the missing last byte or the extra
    // zero after the end is the sole cause of refusal.
    auto truncated = good;
    truncated.pop_back();
    auto trailing = good;
    trailing.push_back(0x00);
    const std::vector<std::uint8_t> garbage = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(brotli_decode(truncated).has_value());
    EXPECT_FALSE(brotli_decode(trailing).has_value());
    EXPECT_FALSE(brotli_decode(garbage).has_value());
}

TEST(BrotliDecode, DecodesOutputLargerThanOneBuffer) {
    // Repetition shrinks this to a tiny input, so the output size cannot be guessed from it and
    // the decoder must grow its result.
    const std::string big(100'000, 'x');
    EXPECT_EQ(brotli_decode(testing::brotli_encode(big)), big);
}

}  // namespace
}  // namespace brindmoor::adapters
