/*
 * Translates each catalogue and vault operation into one HTTP request and its answer into a typed
 * result or a CloudError. Free helpers build the query pairs, the authorization header and the
 * error for a bad status; the members choose the path and pass the body to a reader. Ids that
 * could change the meaning of the path are refused before anything is sent. After sending, the
 * order is fixed: no answer is a transport error, then the status is judged, and only then is the
 * body read.
 */
#include "adapters/toneharbor_http/toneharbor_http.hpp"

#include "adapters/toneharbor_http/content_answers.hpp"
#include "toneharbor/api_error_text.hpp"
#include "toneharbor/cloud_tone_reader.hpp"
#include "toneharbor/http_status.hpp"
#include "toneharbor/url_encoding.hpp"

namespace brindmoor::adapters {
namespace {

using boost::asio::awaitable;
using core::HttpMethod;
using core::HttpRequest;
using toneharbor::BrowseRequest;
using toneharbor::BrowseScope;
using toneharbor::CloudError;
using toneharbor::CloudResult;
using toneharbor::FormPairs;

// An id that names a path segment of its own: "", "." and ".." would name the collection
// or its parent instead, and take the token there.
bool is_usable_id(std::string_view id) {
    return !id.empty() && id != "." && id != "..";
}

FormPairs paging(const BrowseRequest& request) {
    return {{"page", std::to_string(request.page)}, {"page_size", std::to_string(request.page_size)}};
}

// The filters shared by searching and by the user's own lists. `with_order` is false for created
// presets, whose request carries no "order" pair.
FormPairs catalogue_query(const BrowseRequest& request, bool with_order) {
    FormPairs pairs = paging(request);
    pairs.emplace_back("preset_for", "durud");
    pairs.emplace_back("signal_chain_type", "in1");
    if (with_order) pairs.emplace_back("order", "popular");
    return pairs;
}

FormPairs search_query(const BrowseRequest& request) {
    FormPairs pairs = catalogue_query(request, true);
    // Only an unset keyword is left out; one that is set but empty is still sent.
    if (request.keyword) pairs.emplace_back("keyword", *request.keyword);
    return pairs;
}

// Featured collections are asked for with paging and order alone, without the preset_for and
// signal_chain_type filters.
FormPairs featured_query(const BrowseRequest& request) {
    FormPairs pairs = paging(request);
    pairs.emplace_back("order", "popular");
    return pairs;
}

// The one pair "preset" with the ids joined by ",".
FormPairs preset_query(const std::vector<std::string>& ids) {
    std::string joined;
    for (const std::string& id : ids) {
        // The ids "a" and "b" give "a,b". An empty list still produces the pair, with an empty
        // value.
        if (!joined.empty()) joined.push_back(',');
        joined += id;
    }
    return {{"preset", std::move(joined)}};
}

// Requests are built outside the coroutines: brace-initialised header lists inside a
// coroutine body trip g++ 12.
HttpRequest request_to(HttpMethod method, std::string url, const std::optional<std::string>& token) {
    HttpRequest request{.method = method, .url = std::move(url)};
    // Callers holding a plain string convert it to a filled optional, so their requests carry the
    // header even if the string is empty.
    if (token) request.headers.push_back({"authorization", "JWT " + *token});
    return request;
}

// Adds its own "?", so `url` must not already contain a query.
std::string with_query(std::string url, const FormPairs& pairs) {
    return url + "?" + toneharbor::form_encode_pairs(pairs);
}

// The error of a status that is not a success; NotFound only where `not_found` is set.
std::optional<CloudError> status_error(const core::HttpResponse& answer, bool not_found) {
    if (toneharbor::is_success_status(answer.status)) return std::nullopt;
    if (answer.status == toneharbor::kStatusUnauthorized) return CloudError::unauthorized();
    // With `not_found` unset, a 404 falls through to the text taken from the body, like other
    // failing statuses.
    if (not_found && answer.status == toneharbor::kStatusNotFound) return CloudError::not_found();
    return CloudError::text(toneharbor::api_error_text(answer.body));
}

CloudError unexpected_from(std::string_view text) {
    return CloudError::text(std::string(text));
}

}  // namespace

// The paths added later start with "/v2", so `base_url` should come without a trailing slash.
ToneharborHttp::ToneharborHttp(std::shared_ptr<core::HttpExchange> client, std::string base_url)
    : client_(std::move(client)), base_url_(std::move(base_url)) {}

awaitable<std::optional<core::HttpResponse>> ToneharborHttp::send(HttpRequest request) {
    return core::send_and_collect(*client_, std::move(request));
}

// Shared by searching and browsing. Status and body go together to parse_tone_list, so unlike the
// other fetches this one does not go through status_error.
awaitable<ToneharborHttp::Tones> ToneharborHttp::fetch_tone_list(std::string url, std::optional<std::string> token) {
    auto answer = co_await send(request_to(HttpMethod::Get, std::move(url), token));
    if (!answer) co_return std::unexpected(CloudError::transport());
    co_return toneharbor::parse_tone_list(answer->status, answer->body);
}

// Not a coroutine: the URL is built at the time of the call and moved into fetch_tone_list, whose
// frame owns its parameters. Nothing refers to this function's locals once it returns.
awaitable<ToneharborHttp::Tones> ToneharborHttp::search_presets(BrowseRequest request,
                                                                std::optional<std::string> token) {
    return fetch_tone_list(with_query(base_url_ + "/v2/preset", search_query(request)), std::move(token));
}

awaitable<ToneharborHttp::Tones> ToneharborHttp::browse_presets(BrowseScope scope, BrowseRequest request,
                                                                std::optional<std::string> token) {
    // A scope tied to an account fails here as unauthorized, without a request, when there is no
    // token.
    if (scope.needs_token() && !token) co_return std::unexpected(CloudError::unauthorized());
    std::string url;
    switch (scope.kind) {
        case BrowseScope::Kind::All: co_return co_await search_presets(std::move(request), std::move(token));
        case BrowseScope::Kind::Featured:
            // The collection id becomes a path segment. An unusable one gives the general
            // unexpected-answer text, not NotFound as in preset_detail.
            if (!is_usable_id(scope.collection_id)) {
                co_return std::unexpected(unexpected_from(toneharbor::kUnexpectedToneHarborText));
            }
            url = with_query(base_url_ + "/v2/featured_preset/" + toneharbor::percent_encode_segment(scope.collection_id),
                             featured_query(request));
            break;
        case BrowseScope::Kind::Liked: url = with_query(base_url_ + "/v2/user_like", catalogue_query(request, true)); break;
        // Both kinds read the same list, so their results differ only if the caller's paging does.
        case BrowseScope::Kind::Created:
        case BrowseScope::Kind::Library:
            url = with_query(base_url_ + "/v2/user_create", catalogue_query(request, false));
            break;
    }
    co_return co_await fetch_tone_list(std::move(url), std::move(token));
}

awaitable<CloudResult<toneharbor::CloudTone>> ToneharborHttp::preset_detail(std::string id,
                                                                           std::optional<std::string> token) {
    // No preset can have such an id, so the caller gets the same NotFound as for a 404, without a
    // request.
    if (!is_usable_id(id)) co_return std::unexpected(CloudError::not_found());
    auto answer = co_await send(
        request_to(HttpMethod::Get, base_url_ + "/v2/preset/" + toneharbor::percent_encode_segment(id), token));
    if (!answer) co_return std::unexpected(CloudError::transport());
    if (auto error = status_error(*answer, true)) co_return std::unexpected(std::move(*error));
    auto tone = read_tone_detail(answer->body);
    if (!tone) co_return std::unexpected(unexpected_from(toneharbor::kUnexpectedToneHarborText));
    co_return std::move(*tone);
}

// Sends the request as well as reading the answer. Liking and unliking share the path and differ
// only in the method, Post or Delete; the id in the path is all that names the preset, as no body
// is set.
awaitable<ToneharborHttp::Like> ToneharborHttp::parse_like_result(HttpMethod method, std::string id,
                                                                  std::string token) {
    if (!is_usable_id(id)) co_return std::unexpected(CloudError::not_found());
    auto answer = co_await send(
        request_to(method, base_url_ + "/v2/preset_like/" + toneharbor::percent_encode_segment(id), token));
    if (!answer) co_return std::unexpected(CloudError::transport());
    if (auto error = status_error(*answer, true)) co_return std::unexpected(std::move(*error));
    auto result = read_like_result(answer->body);
    if (!result) co_return std::unexpected(unexpected_from(toneharbor::kUnexpectedToneHarborText));
    co_return *result;
}

awaitable<ToneharborHttp::Like> ToneharborHttp::like_preset(std::string id, std::string token) {
    return parse_like_result(HttpMethod::Post, std::move(id), std::move(token));
}

awaitable<ToneharborHttp::Like> ToneharborHttp::unlike_preset(std::string id, std::string token) {
    return parse_like_result(HttpMethod::Delete, std::move(id), std::move(token));
}

// Shared by the three vault calls; `Record` picks the body reader at compile time. The definition
// sits in this source file, so code elsewhere cannot instantiate it from the header's declaration.
template <class Record>
awaitable<CloudResult<std::vector<Record>>> ToneharborHttp::fetch_vault_list(std::string url, std::string token) {
    auto answer = co_await send(request_to(HttpMethod::Get, std::move(url), token));
    if (!answer) co_return std::unexpected(CloudError::transport());
    // A 404 is not turned into NotFound for vault lists; it is reported as text like other
    // failures.
    if (auto error = status_error(*answer, false)) co_return std::unexpected(std::move(*error));
    std::optional<std::vector<Record>> records;
    if constexpr (std::is_same_v<Record, toneharbor::VaultBank>) {
        records = read_vault_banks(answer->body);
    } else {
        records = read_vault_presets(answer->body);
    }
    if (!records) co_return std::unexpected(unexpected_from(toneharbor::kUnexpectedToneVaultText));
    co_return std::move(*records);
}

awaitable<CloudResult<std::vector<toneharbor::VaultBank>>> ToneharborHttp::list_vault_banks(std::string token) {
    return fetch_vault_list<toneharbor::VaultBank>(with_query(base_url_ + "/v2/banks", {{"preset_for", "durud"}}),
                                                   std::move(token));
}

awaitable<ToneharborHttp::Presets> ToneharborHttp::list_bank_presets(std::string bank_id, std::string token) {
    // The check needs an early co_return, which makes this a coroutine, unlike list_vault_banks,
    // which just hands on the awaitable.
    if (!is_usable_id(bank_id)) co_return std::unexpected(unexpected_from(toneharbor::kUnexpectedToneVaultText));
    co_return co_await fetch_vault_list<toneharbor::VaultPreset>(
        base_url_ + "/v2/banks_presets/" + toneharbor::percent_encode_segment(bank_id), std::move(token));
}

// Asks for the data of chosen presets of one bank in a single request, with the bank in the path
// and the ids in the query. An empty id list is not short-circuited: the request is still sent.
awaitable<ToneharborHttp::Presets> ToneharborHttp::fetch_preset_data(std::string bank_id,
                                                                     std::vector<std::string> preset_ids,
                                                                     std::string token) {
    if (!is_usable_id(bank_id)) co_return std::unexpected(unexpected_from(toneharbor::kUnexpectedToneVaultText));
    co_return co_await fetch_vault_list<toneharbor::VaultPreset>(
        with_query(base_url_ + "/v2/banks_preset_data/" + toneharbor::percent_encode_segment(bank_id),
                   preset_query(preset_ids)),
        std::move(token));
}

}  // namespace brindmoor::adapters
