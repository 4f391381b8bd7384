#pragma once

// The body of the diagnostics upload: the log text with this computer's id and the
// program's version, gzip-compressed and posted to the maker's web service, which answers
// the id to quote to support. Technical detail goes to the diagnostic log under "diag".

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/sharing/debug_log_request.hpp"
#include "app/sharing/share_service.hpp"
#include "core/http_exchange.hpp"
#include "durud/diag/diag_log.hpp"
#include "runtime/blocking_pool.hpp"

namespace brindmoor::app {

// Uploads are up to a few megabytes; a stalled service still ends the command.
inline constexpr std::chrono::milliseconds kUploadRequestTimeout{120'000};

struct DiagnosticsEnvironment {
    SharingEnvironment service;  // with kUploadRequestTimeout as its time-out
    runtime::BlockingPool& pool;  // reads the log files
    std::vector<std::filesystem::path> log_files;
    // Written as "~" in the log text; empty when there is none.
    std::string home_folder;
    std::string app_version;
    std::string bundle_id;
    // This computer's id, or none when it cannot be determined.
    std::function<std::optional<std::string>()> device_id;
};

// What the page tells about the amp; none leaves the key out of the upload.
struct AmpDetails {
    std::optional<std::string> firmware_version;
    std::optional<std::string> amp_model;
};

// The gzip stream of the upload document: `request` with, as its log text, the heading and
// the part of `log_text` the cap keeps. The log is compressed as it is written, never
// copied whole.
std::expected<std::string, std::string> build_upload_body(std::string_view log_text, DebugLogRequest request);

boost::asio::awaitable<SharingAnswer> upload_diagnostics(DiagnosticsEnvironment environment,
                                                         std::optional<std::string> token, AmpDetails amp);

}  // namespace brindmoor::app
