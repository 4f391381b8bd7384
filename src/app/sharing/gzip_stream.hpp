#pragma once

// gzip (RFC 1952, deflate at level 6) of bytes handed in piece by piece, so a large
// document is compressed as it is written and never held whole.

#include <zlib.h>

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::app {

class GzipStream {
  public:
    // Room for the stream of about `expected_size` input bytes is reserved up front; the
    // room the stream does not fill is never touched.
    explicit GzipStream(std::size_t expected_size);
    ~GzipStream();
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;

    // Compresses the next bytes; nothing more happens after a failure.
    void append(std::string_view bytes);

    // The whole stream, or the compressor's reason for failing.
    std::expected<std::string, std::string> finish() &&;

  private:
    // Runs deflate over `bytes` until it has taken them all (and, finishing, ended the stream).
    void deflate_all(std::string_view bytes, int flush);

    z_stream stream_{};
    bool started_ = false;
    std::optional<std::string> failure_;
    std::string out_;
};

// The gzip stream of the bytes, or the compressor's reason.
std::expected<std::string, std::string> gzip_compress(std::string_view bytes);

}  // namespace brindmoor::app
