/*
 * Finds front-end files by exact key in a fixed list of entries and decompresses them on demand.
 * Each query runs the same linear search, and a lookup passes the entry's bytes to the Brotli
 * decoder, which gives back the whole file or nothing. The table holds only a span, so the entries
 * must outlive it and its copies.
 */
#include "adapters/web_server/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>

namespace brindmoor::adapters {

AssetTable::AssetTable(std::span<const AssetEntry> entries) : entries_(entries) {}

const AssetEntry* AssetTable::find(std::string_view key) const {
    const auto found = std::ranges::find(entries_, key, &AssetEntry::key);
    return found == entries_.end() ? nullptr : &*found;
}

bool AssetTable::contains(std::string_view key) const {
    return find(key) != nullptr;
}

std::optional<std::string> AssetTable::lookup(std::string_view key) const {
    const AssetEntry* entry = find(key);
    if (entry == nullptr) return std::nullopt;
    return brotli_decode(entry->brotli_bytes);
}

std::span<const HashSource> AssetTable::hash_sources(std::string_view key) const {
    const AssetEntry* entry = find(key);
    return entry == nullptr ? std::span<const HashSource>{} : entry->hashes;
}

std::optional<std::string> brotli_decode(std::span<const std::uint8_t> stream) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr) return std::nullopt;
    std::string out;
    std::array<std::uint8_t, 16384> buffer{};
    std::size_t available_in = stream.size();
    const std::uint8_t* next_in = stream.data();
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    // The whole stream is offered at once, so a decoder that asks for more input has met a
    // truncated stream; that result ends the loop and counts as failure below.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        std::size_t available_out = buffer.size();
        std::uint8_t* next_out = buffer.data();
        result =
            BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
        // available_out is now the unused part of the buffer: with 6384 of 16384 bytes left, 10000
        // are appended.
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
    }
    BrotliDecoderDestroyInstance(state);
    // Bytes after the end of the stream mean the entry is not one clean stream.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return std::nullopt;
    return out;
}

}  // namespace brindmoor::adapters
