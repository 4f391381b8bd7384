/*
 * Builds requests to the agent service, sends them with credentials and turns each outcome into an
 * envelope or an error. A chat turn is built and sent by post_chat; a poll is only built by
 * poll_request and goes through send_authorized when the caller passes it on. Both kinds thus
 * share the token handling there, and classify sees only responses other than 401.
 */
#include "mellix/client.hpp"

#include <cctype>

namespace brindmoor::mellix {
namespace {

AgentClient::Reply failure(AssistantErrorKind kind) {
    return std::unexpected(AssistantError{kind});
}

AgentClient::Reply classify(const HttpResponse& response) {
    if (response.status >= 200 && response.status <= 299) {
        auto envelope = read_envelope(response.body);
        // A success status with a body that cannot be read as an envelope still counts as a
        // failure.
        if (!envelope) return failure(AssistantErrorKind::Failed);
        return std::move(*envelope);
    }
    if (response.status == 429) return failure(AssistantErrorKind::RateLimited);
    if (response.status >= 500 && response.status <= 599) return failure(AssistantErrorKind::Unavailable);
    return failure(AssistantErrorKind::Failed);
}

}  // namespace

std::string percent_encode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // isalnum depends on the locale, so the range test keeps bytes of multi-byte characters
        // from passing as letters.
        if ((byte < 0x80 && std::isalnum(byte)) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            // High half first: a space (0x20) becomes "%20", and "é" (0xC3 0xA9) becomes "%C3%A9".
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

AgentClient::AgentClient(std::string base_url, std::shared_ptr<HttpPort> http, std::shared_ptr<AgentAuth> auth,
                         std::shared_ptr<AssistantClock> clock)
    : base_url_(std::move(base_url)), http_(std::move(http)), auth_(std::move(auth)), clock_(std::move(clock)) {}

boost::asio::awaitable<AgentClient::Reply> AgentClient::post_chat(std::string chat_input, SystemContext context,
                                                                  std::optional<std::string> session_id) const {
    const auto user_id = auth_->current_user_id();
    // The id is needed here for the body; send_authorized reads it again for the header.
    if (!user_id) co_return failure(AssistantErrorKind::SessionExpired);
    HttpRequest request{.url = base_url_ + "/chat",
                        .headers = {},
                        .body = write_chat_request(context, session_id, *user_id, chat_input),
                        .method = HttpMethod::Post};
    co_return co_await send_authorized(std::move(request));
}

HttpRequest AgentClient::poll_request(std::string_view result_id, std::string_view session_id) const {
    // Both ids are encoded so that a "&" or "=" inside one cannot split the query.
    return HttpRequest{.url = base_url_ + "/response?app_name=DURUD&result_id=" + percent_encode(result_id) +
                              "&session_id=" + percent_encode(session_id),
                       .headers = {{"Cache-Control", "no-cache"}},
                       .body = std::nullopt,
                       .method = HttpMethod::Get};
}

boost::asio::awaitable<AgentClient::Reply> AgentClient::send_authorized(HttpRequest request) const {
    for (int attempt = 1;; ++attempt) {
        // Read anew in each round, so that the second attempt carries the renewed token.
        const auto token = co_await auth_->current_token();
        const auto user_id = auth_->current_user_id();
        if (!token || !user_id) co_return failure(AssistantErrorKind::SessionExpired);
        // Headers go onto a copy; added to `request` itself, they would appear twice on the second
        // attempt.
        HttpRequest sent = request;
        sent.headers.emplace_back("Authorization", "JWT " + *token);
        sent.headers.emplace_back("PG-User-Id", *user_id);
        sent.headers.emplace_back("Content-Type", "application/json");
        sent.headers.emplace_back("Accept", "*/*");
        auto response = co_await http_->send(std::move(sent));
        // A request that got no response is not repeated; only a 401 leads to another round.
        if (!response) co_return failure(AssistantErrorKind::Failed);
        if (response->status != 401) co_return classify(*response);
        // The attempt is tested first, so a second 401 ends the exchange without another renewal.
        if (attempt == 2 || !co_await auth_->refresh_after_unauthorized()) {
            co_return failure(AssistantErrorKind::SessionExpired);
        }
    }
}

AgentClient new_agent_client(std::string_view api_origin, std::shared_ptr<HttpPort> http,
                             std::shared_ptr<AgentAuth> auth, std::shared_ptr<AssistantClock> clock) {
    return AgentClient(std::string(api_origin) + "/v2/agent_hub", std::move(http), std::move(auth), std::move(clock));
}

}  // namespace brindmoor::mellix
