#include "app/sharing/debug_log_request.hpp"

#include "json/string_text.hpp"
#include "json/writer.hpp"

namespace brindmoor::app {
namespace {

// Large enough that the sink is called rarely, small enough to stay in cache.
constexpr std::size_t kSliceBytes = 64 * 1024;

void optional_member(json::Writer& writer, std::string_view key, const std::optional<std::string>& value) {
    if (!value) return;
    writer.key(key);
    writer.string(*value);
}

// The parts as the inside of one JSON string. Each slice is written as a JSON string of
// its own without its quotation marks: an escape stands for one byte, so the escaped
// slices join to the escaped whole.
void write_string_body(const std::vector<std::string_view>& parts, const DocumentSink& sink) {
    std::string escaped;
    for (std::string_view part : parts) {
        for (std::size_t at = 0; at < part.size(); at += kSliceBytes) {
            escaped.clear();
            json::append_json_string(escaped, part.substr(at, kSliceBytes));
            sink(std::string_view(escaped).substr(1, escaped.size() - 2));
        }
    }
}

}  // namespace

void write_debug_log_request(const DebugLogRequest& request, const DocumentSink& sink) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("device_id");
    writer.string(request.device_id);
    writer.key("app_version");
    writer.string(request.app_version);
    writer.key("log_text");
    out.push_back('"');
    sink(out);
    write_string_body(request.log_text, sink);
    out.assign(1, '"');
    // The value went to the sink itself; the writer only takes note that it was written.
    writer.embed({});
    optional_member(writer, "firmware_version", request.firmware_version);
    writer.key("bundle_id");
    writer.string(request.bundle_id);
    optional_member(writer, "amp_model", request.amp_model);
    writer.end_object();
    sink(out);
}

std::string write_debug_log_request(const DebugLogRequest& request) {
    std::string document;
    write_debug_log_request(request, [&document](std::string_view piece) { document.append(piece); });
    return document;
}

}  // namespace brindmoor::app
