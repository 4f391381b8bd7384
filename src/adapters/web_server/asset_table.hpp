#pragma once

// The front end's files as the program carries them: each entry a key ("/index.html",
// "/assets/index-<tag>.js") and one Brotli stream holding the file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brindmoor::adapters {

enum class HashKind { script, style };

// A hash source for the page's policy, e.g. "'sha256-<Base64>'".
struct HashSource {
    HashKind kind;
    std::string_view source;
};

struct AssetEntry {
    std::string_view key;
    std::span<const std::uint8_t> brotli_bytes;
    // Hash sources to add to the policy when this (HTML) entry is served.
    std::span<const HashSource> hashes;
};

class AssetTable {
  public:
    explicit AssetTable(std::span<const AssetEntry> entries);

    bool contains(std::string_view key) const;

    // The decoded file, decompressed afresh on every call; nothing when the key
    // is missing or its stream is damaged.
    std::optional<std::string> lookup(std::string_view key) const;

    // The hash sources recorded for the key; empty for any key without them.
    std::span<const HashSource> hash_sources(std::string_view key) const;

  private:
    const AssetEntry* find(std::string_view key) const;

    std::span<const AssetEntry> entries_;
};

// Decodes one standard Brotli stream; nothing when it is damaged or truncated.
std::optional<std::string> brotli_decode(std::span<const std::uint8_t> stream);

}  // namespace brindmoor::adapters
