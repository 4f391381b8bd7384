/*
 * Sends conversation requests to the history service and keeps the conversations loaded or created
 * in a map by id. The public operations go through send_history_request, which adds the token and
 * handles a 401, and then turn the status into a HistoryError and read the body. The account
 * number ties the steps together: it is noted before a request and compared again before sending.
 * The cache and the account number share one mutex, which is not held while a coroutine is
 * suspended.
 */
#include "mellix/history_store.hpp"

#include "json/string_text.hpp"

namespace brindmoor::mellix {
namespace {

// Return types written before the HistoryStore:: qualifier are looked up outside the class, so the
// class's own alias has to be repeated here.
template <class T>
using Result = HistoryStore::Result<T>;

// The caller says whether a 404 can mean a missing conversation. It can for requests that name an
// id, but not for listing or creating, where it becomes Other.
HistoryError status_error(std::uint16_t status, bool not_found_counts) {
    if (status == 401) return HistoryError::Unauthorized;
    if (status == 404 && not_found_counts) return HistoryError::NotFound;
    return HistoryError::Other;
}

// A null title leaves the member out, as update_conversation does. With no entries and the title
// "Blues" the body is {"messages":[],"title":"Blues"}.
std::string save_body(const std::vector<StoredEntry>& entries, const std::string* title) {
    std::string out = "{\"messages\":";
    append_stored_entries_json(entries, out);
    if (title != nullptr) {
        out += ",\"title\":";
        // The title is free text, so it needs escaping before it can stand in hand-built JSON.
        json::append_json_string(out, *title);
    }
    out += '}';
    return out;
}

}  // namespace

std::string history_error_text(HistoryError error) {
    switch (error) {
        case HistoryError::Unauthorized: return "Session expired. Please restart the app.";
        case HistoryError::NotFound: return "Conversation not found.";
        // Leaves the switch for the general sentence, which also covers a value outside the enum.
        case HistoryError::Other: break;
    }
    return "Failed to load conversation. Try again.";
}

HistoryStore::HistoryStore(std::string_view base_url, std::shared_ptr<HttpPort> http,
                           std::shared_ptr<core::ServiceTokenProvider> tokens)
    : http_(std::move(http)), tokens_(std::move(tokens)) {
    while (!base_url.empty() && base_url.back() == '/') base_url.remove_suffix(1);
    base_url_ = std::string(base_url) + "/api/conversations";
}

std::string HistoryStore::url_of(std::int64_t id) const {
    return base_url_ + "/" + std::to_string(id);
}

// The number is a snapshot and may be out of date once the lock is released, so code that waits
// has to compare it again afterwards.
HistoryStore::Account HistoryStore::account() const {
    const std::lock_guard lock(cache_mutex_);
    return account_;
}

// The number changes and the cache empties under one lock. A load begun under account 3 that
// finishes after the change to 4 is then turned away by cache() and can't refill the map with the
// earlier account's data.
void HistoryStore::forget_account() {
    const std::lock_guard lock(cache_mutex_);
    ++account_;
    cache_.clear();
}

void HistoryStore::cache(Account owner, std::int64_t id, ConversationDetail detail) {
    const std::lock_guard lock(cache_mutex_);
    // insert_or_assign replaces an older copy of the same conversation.
    if (owner == account_) cache_.insert_or_assign(id, std::move(detail));
}

boost::asio::awaitable<Result<HistoryAnswer>> HistoryStore::send_history_request(HttpMethod method, std::string url,
                                                                                 std::optional<std::string> body,
                                                                                 Account owner) {
    auto token = co_await tokens_->token();
    // With no token at hand, one renewal is tried before the first send; this doesn't use up an
    // attempt.
    if (!token) {
        co_await tokens_->renew();
        token = co_await tokens_->token();
    }
    for (int attempt = 1;; ++attempt) {
        // A token that came after the account ended may be the next account's.
        if (!token || owner != account()) co_return std::unexpected(HistoryError::Unauthorized);
        // The url and body are copied, not moved, because a second attempt needs them again.
        HttpRequest request{.url = url, .headers = {{"Authorization", "Bearer " + *token}}, .body = body, .method = method};
        if (body) request.headers.emplace_back("Content-Type", "application/json");
        auto response = co_await http_->send(std::move(request));
        // A request that got no response is not repeated; only a 401 leads to a second send.
        if (!response) co_return std::unexpected(HistoryError::Other);
        // Any status but 401 goes back to the caller to judge, even a 500. A second 401 is also
        // returned as an answer, and status_error then makes it Unauthorized, so there are at most
        // two sends.
        if (response->status != 401 || attempt == 2) {
            co_return HistoryAnswer{response->status, std::move(response->body)};
        }
        co_await tokens_->renew();
        token = co_await tokens_->token();
    }
}

boost::asio::awaitable<Result<std::vector<ConversationSummary>>> HistoryStore::list_conversations() {
    auto answer = co_await send_history_request(HttpMethod::Get, base_url_, std::nullopt, account());
    if (!answer) co_return std::unexpected(answer.error());
    if (answer->status != 200) co_return std::unexpected(status_error(answer->status, false));
    auto list = read_conversation_list(answer->body);
    if (!list) co_return std::unexpected(HistoryError::Other);
    co_return std::move(*list);
}

boost::asio::awaitable<Result<ConversationDetail>> HistoryStore::load_conversation(std::int64_t id) {
    Account owner = 0;
    {
        const std::lock_guard lock(cache_mutex_);
        // The lookup and the account number are taken under the same lock, so a miss is always
        // paired with the account it was seen under. The block ends before the co_await, which
        // releases the mutex.
        if (const auto cached = cache_.find(id); cached != cache_.end()) co_return cached->second;
        owner = account_;
    }
    auto answer = co_await send_history_request(HttpMethod::Get, url_of(id), std::nullopt, owner);
    if (!answer) co_return std::unexpected(answer.error());
    if (answer->status != 200) co_return std::unexpected(status_error(answer->status, true));
    auto detail = read_conversation_detail(answer->body);
    if (!detail) co_return std::unexpected(HistoryError::Other);
    dedupe_detail_messages(*detail);
    // Stores a copy, since the detail itself is still to be returned.
    cache(owner, id, *detail);
    co_return std::move(*detail);
}

boost::asio::awaitable<Result<std::int64_t>> HistoryStore::create_conversation(std::string title,
                                                                              std::vector<ChatMessage> messages,
                                                                              Account owner) {
    // The same entries feed both the request body and the cached detail, so the cache holds the
    // ids and contents that were sent.
    const std::vector<StoredEntry> entries = to_stored_entries(messages);
    auto answer = co_await send_history_request(HttpMethod::Post, base_url_, save_body(entries, &title), owner);
    if (!answer) co_return std::unexpected(answer.error());
    if (answer->status != 200 && answer->status != 201) co_return std::unexpected(status_error(answer->status, false));
    const auto id = read_save_response(answer->body);
    if (!id) co_return std::unexpected(HistoryError::Other);
    // The title can be moved only now, because save_body read it earlier. Caching this detail lets
    // a later load_conversation answer without a request.
    ConversationDetail detail{.id = *id, .title = std::move(title), .messages = entries_to_detail_messages(entries)};
    dedupe_detail_messages(detail);
    cache(owner, *id, std::move(detail));
    co_return *id;
}

boost::asio::awaitable<Result<void>> HistoryStore::update_conversation(std::int64_t id,
                                                                       std::vector<ChatMessage> messages,
                                                                       Account owner) {
    const std::vector<StoredEntry> entries = to_stored_entries(messages);
    auto answer = co_await send_history_request(HttpMethod::Put, url_of(id), save_body(entries, nullptr), owner);
    if (!answer) co_return std::unexpected(answer.error());
    if (answer->status != 200 && answer->status != 201) co_return std::unexpected(status_error(answer->status, true));
    const std::lock_guard lock(cache_mutex_);
    // Only an existing copy is changed. Without one there is no title to keep with the messages,
    // so the next load fetches the conversation.
    if (const auto cached = cache_.find(id); owner == account_ && cached != cache_.end()) {
        cached->second.messages = entries_to_detail_messages(entries);
        dedupe_detail_messages(cached->second);
    }
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> HistoryStore::rename_conversation(std::int64_t id, std::string title) {
    // Only the title is sent. The cached title changes after the service has answered 200, so a
    // failed rename leaves the copy as it was.
    std::string body = "{\"title\":";
    json::append_json_string(body, title);
    body += '}';
    auto answer = co_await send_history_request(HttpMethod::Patch, url_of(id), std::move(body), account());
    if (!answer) co_return std::unexpected(answer.error());
    if (answer->status != 200) co_return std::unexpected(status_error(answer->status, true));
    const std::lock_guard lock(cache_mutex_);
    if (const auto cached = cache_.find(id); cached != cache_.end()) cached->second.title = std::move(title);
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> HistoryStore::delete_conversation(std::int64_t id) {
    auto answer = co_await send_history_request(HttpMethod::Delete, url_of(id), std::nullopt, account());
    if (!answer) co_return std::unexpected(answer.error());
    if (answer->status != 200) co_return std::unexpected(status_error(answer->status, true));
    const std::lock_guard lock(cache_mutex_);
    // Runs only after a 200; erasing an id that isn't cached does nothing.
    cache_.erase(id);
    co_return Result<void>{};
}

}  // namespace brindmoor::mellix
