/*
 * Reads the page out of the table that front_end_assets returns and follows the page's own markup
 * to its script and stylesheet, so page and files are checked as one set. The hash recorded for
 * the page is compared with one computed here from the script's bytes, which shows a hash that no
 * longer fits its script.
 */
#include "adapters/web_server/front_end_assets.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>

#include "adapters/web_server/asset_resolver.hpp"

namespace brindmoor::adapters {
namespace {

std::string sha256_base64(std::string_view bytes) {
    // SHA-256 fills 32 of these bytes. Base64 turns them into 44 characters, and EVP_EncodeBlock
    // adds a terminating zero that its return value leaves out, so 45 of the 64 bytes in `text`
    // are used.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    std::array<unsigned char, 64> text{};
    const int written = EVP_EncodeBlock(text.data(), digest.data(), static_cast<int>(length));
    return std::string(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(written));
}

// The key that the page refers to with the given attribute, e.g. src="/assets/…".
std::string referenced_key(const std::string& page, std::string_view attribute) {
    const auto start = page.find(attribute);
    if (start == std::string::npos) return {};
    const auto begin = start + attribute.size();
    // Without a closing quote the count becomes huge, and substr cuts it down to the rest of the
    // page.
    return page.substr(begin, page.find('"', begin) - begin);
}

TEST(FrontEndAssets, HoldOnePageOneScriptAndOneStylesheetThatThePageNames) {
    const AssetTable table = front_end_assets();
    const auto page = table.lookup("/index.html");
    ASSERT_TRUE(page.has_value());
    EXPECT_TRUE(page->starts_with("<!DOCTYPE html>"));
    EXPECT_NE(page->find("<title>Brindmoor</title>"), std::string::npos);
    EXPECT_NE(page->find("<div id=\"root\"></div>"), std::string::npos);

    const std::string script_key = referenced_key(*page, "src=\"");
    const std::string style_key = referenced_key(*page, "href=\"");
    EXPECT_TRUE(script_key.starts_with("/assets/index-") && script_key.ends_with(".js")) << script_key;
    EXPECT_TRUE(style_key.starts_with("/assets/index-") && style_key.ends_with(".css")) << style_key;
    EXPECT_TRUE(table.lookup(script_key).has_value());
    EXPECT_TRUE(table.lookup(style_key).has_value());
}

TEST(FrontEndAssets, RecordTheHashOfTheScriptBytesForThePage) {
    const AssetTable table = front_end_assets();
    const auto page = table.lookup("/index.html");
    ASSERT_TRUE(page.has_value());
    const auto script = table.lookup(referenced_key(*page, "src=\""));
    ASSERT_TRUE(script.has_value());

    const auto hashes = table.hash_sources("/index.html");
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0].kind, HashKind::script);
    EXPECT_EQ(hashes[0].source, "'sha256-" + sha256_base64(*script) + "'");
    // 2 quotes, 7 characters of "sha256-" and 44 of base64 make 53.
    EXPECT_EQ(hashes[0].source.size(), 53u);
}

}  // namespace
}  // namespace brindmoor::adapters
