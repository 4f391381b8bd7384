/*
 * Uploads tones under an id chosen by the caller and fetches shared tones by such an id. Both
 * coroutines check their input before sending anything, make one HTTP request, and map the outcome
 * to JSON text or to one of the fixed sentences below. Transport errors, unexpected statuses and
 * unreadable responses are also logged under "share", so the cause is not lost behind the general
 * sentence.
 */
#include "app/sharing/share_service.hpp"

#include <utility>

#include "app/sharing/share_messages.hpp"
#include "core/http_status_text.hpp"
#include "json/writer.hpp"

namespace brindmoor::app {
namespace {

constexpr std::string_view kSignInToShare = "Sign in to your Parrow Gate account to share tones.";
constexpr std::string_view kShareFailed =
    "Could not create the share link. Check your internet connection and try again.";
constexpr std::string_view kInvalidShareId = "Could not create the share link because its id is not valid.";
constexpr std::string_view kShareGone = "This shared tone no longer exists.";
constexpr std::string_view kFetchFailed =
    "Could not load the shared tone. Check your internet connection and try again.";

// Both ends count: 200 and 299 succeed, while a response that arrives as 302 is a failure.
bool is_success(std::uint16_t status) {
    return status >= 200 && status <= 299;
}

SharingAnswer fail(std::string_view text) {
    return std::unexpected(std::string(text));
}

std::string json_string(std::string_view text) {
    std::string out;
    json::Writer(out).string(text);
    return out;
}

}  // namespace

// The arguments are held by value because they are still needed after the wait for the response:
// the id goes into the link, and the environment supplies the log and the base address.
boost::asio::awaitable<SharingAnswer> share_tone(SharingEnvironment environment,
                                                 std::optional<std::string> token, std::string id,
                                                 std::string name, std::vector<durud::SharedToneEntryDto> tones) {
    if (!token) co_return fail(kSignInToShare);
    // The id becomes part of the service's path and of the link, so it must not be able
    // to name another address.
    if (!is_valid_share_id(id)) co_return fail(kInvalidShareId);
    // An empty list gets the general sentence and no log entry, as no request was made.
    if (tones.empty()) co_return fail(kShareFailed);

    core::HttpRequest request;
    request.method = core::HttpMethod::Post;
    request.url = environment.base_url + "/api/tones";
    request.headers = {{"Authorization", "Bearer " + *token}, {"Content-Type", "application/json"}};
    request.body = write_share_request(id, name, tones);
    request.timeout = environment.timeout;
    const auto response = co_await environment.http.send(std::move(request));
    if (!response) {
        environment.log.append("share", "share upload failed: " + response.error(), false);
        co_return fail(kShareFailed);
    }
    if (!is_success(response->status)) {
        environment.log.append("share", "share upload rejected: status=" + core::http_status_text(response->status),
                               false);
        co_return fail(kShareFailed);
    }
    // The link is built from the id that was sent, and the response body is not read. For the id
    // abc123 it ends in /tones/abc123, without the /api of the upload path.
    co_return json_string(environment.base_url + "/tones/" + id);
}

boost::asio::awaitable<SharingAnswer> fetch_shared_tone(SharingEnvironment environment, std::string id) {
    // Such an id cannot name a stored share, so it is answered like a 404, and it never becomes
    // part of a request path.
    if (!is_valid_share_id(id)) co_return fail(kShareGone);

    // No Authorization header is set and no token is taken, so a shared tone can be opened without
    // signing in.
    core::HttpRequest request;
    request.method = core::HttpMethod::Get;
    request.url = environment.base_url + "/api/tones/" + id;
    request.timeout = environment.timeout;
    const auto response = co_await environment.http.send(std::move(request));
    if (!response) {
        environment.log.append("share", "shared tone fetch failed: " + response.error(), false);
        co_return fail(kFetchFailed);
    }
    // Tested ahead of the general status check so that a missing share gets its own sentence. It
    // is an ordinary outcome and is not logged.
    if (response->status == 404) co_return fail(kShareGone);
    if (!is_success(response->status)) {
        environment.log.append("share",
                               "shared tone fetch rejected: status=" + core::http_status_text(response->status), false);
        co_return fail(kFetchFailed);
    }
    const auto share = read_share_response(response->body);
    if (!share) {
        environment.log.append("share", "shared tone response unreadable: " + share.error().message(), false);
        co_return fail(kFetchFailed);
    }
    // share_tone refuses an empty list, so a share without tones is treated as a bad response
    // here.
    if (share->tones.empty()) {
        environment.log.append("share", "shared tone response carried no tones", false);
        co_return fail(kFetchFailed);
    }
    // Written again from the parsed record, so other keys in the response do not reach the caller.
    co_return write_share_response(*share);
}

}  // namespace brindmoor::app
