#pragma once

// The diagnostics upload document.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindmoor::app {

struct DebugLogRequest {
    std::string device_id;
    std::string app_version;
    // The log text in parts, joined with nothing between. Views: the log, megabytes
    // long, is never copied; what they view must outlive the writing.
    std::vector<std::string_view> log_text;
    std::optional<std::string> firmware_version;
    std::string bundle_id;
    std::optional<std::string> amp_model;
};

// Receives the document's bytes in order, a piece at a time.
using DocumentSink = std::function<void(std::string_view)>;

// Compact JSON, keys in record order; an absent optional key is left out. The log text
// reaches the sink escaped a slice at a time.
void write_debug_log_request(const DebugLogRequest& request, const DocumentSink& sink);

// The same document as one text.
std::string write_debug_log_request(const DebugLogRequest& request);

}  // namespace brindmoor::app
