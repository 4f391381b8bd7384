/*
 * Sends the diagnostic log to the web service and answers the stored upload's id.
 * upload_diagnostics settles the token and the device id first, then collects the log on the
 * blocking pool, has build_upload_body trim and compress it, and posts the result. The caller sees
 * one of the fixed sentences below on failure, while the underlying reason, where there is one, is
 * kept for the log.
 */
#include "app/sharing/diagnostics_upload.hpp"

#include <utility>

#include "app/sharing/gzip_stream.hpp"
#include "app/sharing/share_messages.hpp"
#include "app/sharing/upload_log_text.hpp"
#include "core/http_status_text.hpp"
#include "json/writer.hpp"

namespace brindmoor::app {
namespace {

constexpr std::string_view kSignInToSend = "Sign in to your Parrow Gate account to send logs.";
constexpr std::string_view kNoDeviceId = "Could not determine this device's id.";
constexpr std::string_view kSendFailed = "Could not send logs. Check your internet connection and try again.";
constexpr std::string_view kSentRecently = "Logs were already sent recently. Please try again in an hour.";

SharingAnswer fail(std::string_view text) {
    return std::unexpected(std::string(text));
}

}  // namespace

// Whatever log_text the request arrives with is replaced here. The views stored in its place need
// the caller's log text only until this function returns, since the result holds compressed bytes
// of its own.
std::expected<std::string, std::string> build_upload_body(std::string_view log_text,
                                                          DebugLogRequest request) {
    const std::string_view kept = kept_upload_text(log_text);
    request.log_text = {upload_heading()};
    // A shorter kept text means that the cap cut something. With 900 of 1,000 bytes kept, the
    // marker goes between the heading and those 900; with all 1,000 kept, it is left out.
    if (kept.size() < log_text.size()) request.log_text.push_back(kUploadTruncationMarker);
    request.log_text.push_back(kept);
    // The size is only a hint for reserving room. The stream grows if the result needs more.
    GzipStream gzip(log_text.size());
    write_debug_log_request(request, [&gzip](std::string_view piece) { gzip.append(piece); });
    return std::move(gzip).finish();
}

// The parameters are taken by value and live in the coroutine's frame, so references to their
// members hold across each co_await. The blocking pool is only referred to and must outlive the
// coroutine.
boost::asio::awaitable<SharingAnswer> upload_diagnostics(DiagnosticsEnvironment environment,
                                                         std::optional<std::string> token, AmpDetails amp) {
    // Checked before any log file is read, so a signed-out user costs no work.
    if (!token) co_return fail(kSignInToSend);
    auto device_id = environment.device_id();
    if (!device_id) co_return fail(kNoDeviceId);

    // The coroutine waits for the job, so the job may refer to its locals.
    diag::DiagLog& log = environment.service.log;
    const auto& files = environment.log_files;
    const std::string_view home = environment.home_folder;
    auto collect = [&files, &log, home] {
        return without_home_folder(collect_log_text(files, [&log] { return log.snapshot(); }), home);
    };
    auto collected = co_await runtime::run_blocking(environment.pool, collect);
    if (!collected) {
        log.append("diag", "diagnostics encode failed: " + collected.error(), false);
        co_return fail(kSendFailed);
    }
    // log_text stays empty here because build_upload_body fills it with views into *collected,
    // which outlives the call.
    auto body =
        build_upload_body(*collected, DebugLogRequest{.device_id = std::move(*device_id),
                                                      .app_version = environment.app_version,
                                                      .log_text = {},
                                                      .firmware_version = std::move(amp.firmware_version),
                                                      .bundle_id = environment.bundle_id,
                                                      .amp_model = std::move(amp.amp_model)});
    if (!body) {
        log.append("diag", "diagnostics encode failed: " + body.error(), false);
        co_return fail(kSendFailed);
    }

    core::HttpRequest request;
    request.method = core::HttpMethod::Post;
    request.url = environment.service.base_url + "/api/debug/logs";
    request.headers = {{"Authorization", "Bearer " + *token},
                       {"Content-Type", "application/json"},
                       {"Content-Encoding", "gzip"}};
    request.body = std::move(*body);
    request.timeout = environment.service.timeout;
    const auto response = co_await environment.service.http.send(std::move(request));
    if (!response) {
        log.append("diag", "diagnostics upload failed: " + response.error(), false);
        co_return fail(kSendFailed);
    }
    // Must come before the range test below, which would also catch 429 and give the general
    // failure text instead.
    if (response->status == 429) co_return fail(kSentRecently);
    if (response->status < 200 || response->status > 299) {
        log.append("diag", "diagnostics upload rejected: status=" + core::http_status_text(response->status), false);
        co_return fail(kSendFailed);
    }
    // A success status without a readable id still counts as a failure, because there would be
    // nothing to quote to support.
    const auto id = read_debug_log_response(response->body);
    if (!id) {
        log.append("diag", "diagnostics response unreadable: " + id.error().message(), false);
        co_return fail(kSendFailed);
    }
    log.append("diag", "diagnostics uploaded id=" + *id, false);
    std::string answer;
    // The answer is JSON text, so the id ab12 is returned with its quotation marks, as "ab12".
    json::Writer(answer).string(*id);
    co_return answer;
}

}  // namespace brindmoor::app
