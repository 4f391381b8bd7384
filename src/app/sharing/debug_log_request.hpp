#pragma once

// The diagnostics upload document and its gzip stream.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace brindmoor::app {

struct DebugLogRequest {
    std::string device_id;
    std::string app_version;
    std::string log_text;
    std::optional<std::string> firmware_version;
    std::string bundle_id;
    std::optional<std::string> amp_model;
};

// Compact JSON, keys in record order; an absent optional key is left out.
std::string write_debug_log_request(const DebugLogRequest& request);

// A gzip stream (deflate at level 6) of the bytes, or the compressor's reason.
std::expected<std::string, std::string> gzip_compress(std::string_view bytes);

}  // namespace brindmoor::app
