/*
 * Compresses bytes into one gzip stream held in memory, using zlib. The constructor starts the
 * compressor, append feeds it, and finish ends the stream and moves the result out, so a stream is
 * used once. The first failure is kept in failure_: later appends then do nothing and finish
 * returns it.
 */
#include "app/sharing/gzip_stream.hpp"

#include <algorithm>
#include <limits>

namespace brindmoor::app {
namespace {

constexpr int kLevel = 6;
// Adds 16 to the window bits: zlib then writes a gzip header and trailer.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;
// zlib counts input and output in uInt, so append splits longer input; with a 32-bit uInt the
// limit is 4,294,967,295 bytes.
constexpr std::size_t kLargestPiece = std::numeric_limits<uInt>::max();

// zlib leaves msg null for some failures, hence the caller's own text.
std::string reason_of(const z_stream& stream, const char* otherwise) {
    return stream.msg != nullptr ? stream.msg : otherwise;
}

}  // namespace

GzipStream::GzipStream(std::size_t expected_size) {
    started_ =
        deflateInit2(&stream_, kLevel, Z_DEFLATED, kGzipWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
    if (!started_) {
        failure_ = reason_of(stream_, "the compressor could not start");
        return;
    }
    out_.reserve(deflateBound(&stream_, static_cast<uLong>(expected_size)));
}

GzipStream::~GzipStream() {
    if (started_) deflateEnd(&stream_);
}

void GzipStream::deflate_all(std::string_view bytes, int flush) {
    // zlib declares its input pointer without const, but deflate does not write through it.
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    int result = Z_OK;
    // A call that fills the output may have more to write, so the loop repeats until some room is
    // left over.
    do {
        // deflate needs free room to make progress. A full buffer of 8,192 bytes asks for 16,384;
        // a tiny one jumps to 4,096.
        if (out_.size() == out_.capacity()) out_.reserve(std::max<std::size_t>(2 * out_.capacity(), 4096));
        // deflate writes straight into the reserved room; only what it wrote is kept.
        const std::size_t at = out_.size();
        const auto room = static_cast<uInt>(std::min(out_.capacity() - at, kLargestPiece));
        out_.resize_and_overwrite(at + room, [&](char* data, std::size_t) {
            stream_.next_out = reinterpret_cast<Bytef*>(data + at);
            stream_.avail_out = room;
            result = deflate(&stream_, flush);
            return at + (room - stream_.avail_out);
        });
        // Z_BUF_ERROR is let through: it only says that a repeated call had nothing left to do.
        if (result == Z_STREAM_ERROR) {
            failure_ = reason_of(stream_, "the compressor failed");
            return;
        }
    } while (stream_.avail_out == 0);
    if (flush == Z_FINISH && result != Z_STREAM_END) {
        failure_ = reason_of(stream_, "the compressor did not finish");
    }
}

void GzipStream::append(std::string_view bytes) {
    while (!failure_ && !bytes.empty()) {
        const std::size_t piece = std::min(bytes.size(), kLargestPiece);
        deflate_all(bytes.substr(0, piece), Z_NO_FLUSH);
        bytes.remove_prefix(piece);
    }
}

std::expected<std::string, std::string> GzipStream::finish() && {
    if (!failure_) deflate_all({}, Z_FINISH);
    if (failure_) return std::unexpected(std::move(*failure_));
    return std::move(out_);
}

std::expected<std::string, std::string> gzip_compress(std::string_view bytes) {
    GzipStream stream(bytes.size());
    stream.append(bytes);
    return std::move(stream).finish();
}

}  // namespace brindmoor::app
