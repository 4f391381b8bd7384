#pragma once

// A small asset table like the program's: a page, a script and a stylesheet,
// Brotli-compressed at fixture set-up.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/web_server/asset_table.hpp"

namespace brindmoor::adapters::testing {

// Quality 0 (fastest) to 11 (smallest, the default).
std::vector<std::uint8_t> brotli_encode(std::string_view bytes, int quality = 11);

inline constexpr std::string_view kPage =
    "<!DOCTYPE html><html lang=\"en\"><head><title>Brindmoor</title>"
    "<script type=\"module\" crossorigin src=\"/assets/index-abcd1234.js\"></script></head>"
    "<body><div id=\"root\"></div></body></html>";
inline constexpr std::string_view kScript = "console.log(\"ok\");";
inline constexpr std::string_view kStyle = "body{margin:0}";
inline constexpr std::string_view kScriptHash = "'sha256-Q3bAT6PqU/NkM+nmCzOxM1iv7FPl/JTMqy0YgkNF7+k='";

class AssetFixture {
  public:
    AssetFixture();
    AssetTable table() const { return AssetTable(entries_); }

  private:
    std::vector<std::uint8_t> script_;
    std::vector<std::uint8_t> page_;
    std::vector<std::uint8_t> style_;
    std::vector<HashSource> page_hashes_;
    std::vector<AssetEntry> entries_;
};

}  // namespace brindmoor::adapters::testing
