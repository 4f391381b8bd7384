#include "app/sharing/debug_log_request.hpp"

#include <zlib.h>

#include "json/writer.hpp"

namespace brindmoor::app {
namespace {

void optional_member(json::Writer& writer, std::string_view key, const std::optional<std::string>& value) {
    if (!value) return;
    writer.key(key);
    writer.string(*value);
}

// Adds 16 to the window bits: zlib then writes a gzip header and trailer.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;

}  // namespace

std::string write_debug_log_request(const DebugLogRequest& request) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("device_id");
    writer.string(request.device_id);
    writer.key("app_version");
    writer.string(request.app_version);
    writer.key("log_text");
    writer.string(request.log_text);
    optional_member(writer, "firmware_version", request.firmware_version);
    writer.key("bundle_id");
    writer.string(request.bundle_id);
    optional_member(writer, "amp_model", request.amp_model);
    writer.end_object();
    return out;
}

std::expected<std::string, std::string> gzip_compress(std::string_view bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, kGzipWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::unexpected(stream.msg != nullptr ? stream.msg : "the compressor could not start");
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::string reason = stream.msg != nullptr ? stream.msg : "the compressor did not finish";
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return std::unexpected(reason);
    return out;
}

}  // namespace brindmoor::app
