/*
 * Inflates a gzip stream held in memory, chunk by chunk, and gives none unless the stream reaches
 * its proper end.
 */
#include "gunzip.hpp"

#include <zlib.h>

namespace brindmoor::app::testing {

std::optional<std::string> gunzip(std::string_view stream) {
    z_stream z{};
    // 15 is the largest window; adding 16 makes zlib accept the gzip wrapper and nothing else.
    if (inflateInit2(&z, 15 + 16) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string out;
    int result = Z_OK;
    char chunk[65536];
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        // Input that stops early gives Z_BUF_ERROR, which ends the loop.
        result = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - z.avail_out);
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace brindmoor::app::testing
