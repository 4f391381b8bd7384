#pragma once

// The assistant's client of the conversation history on the maker's web service. Its
// state is a copy of every conversation it last loaded or saved, for the signed-in account
// it works for.

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/service_token_provider.hpp"
#include "mellix/history_format.hpp"
#include "mellix/port.hpp"

namespace brindmoor::mellix {

enum class HistoryError : std::uint8_t { Unauthorized, NotFound, Other };

// The sentence the commands answer for the failure.
std::string history_error_text(HistoryError error);

struct HistoryAnswer {
    std::uint16_t status = 0;
    std::string body;
};

class HistoryStore {
  public:
    template <class T>
    using Result = std::expected<T, HistoryError>;

    // `base_url` is the web service's base; trailing "/" are dropped and "/api/conversations" added.
    HistoryStore(std::string_view base_url, std::shared_ptr<HttpPort> http,
                 std::shared_ptr<core::ServiceTokenProvider> tokens);

    // Which signed-in account the store works for: it changes each time one ends.
    using Account = std::uint64_t;
    Account account() const;
    // The signed-in account ended: its cached conversations go, and what was taken under it
    // is no longer sent.
    void forget_account();

    boost::asio::awaitable<Result<std::vector<ConversationSummary>>> list_conversations();
    // The cached copy when there is one, else the service's.
    boost::asio::awaitable<Result<ConversationDetail>> load_conversation(std::int64_t id);
    // The messages belong to `owner`: when that account has ended, nothing is sent and the
    // answer is Unauthorized.
    boost::asio::awaitable<Result<std::int64_t>> create_conversation(std::string title,
                                                                    std::vector<ChatMessage> messages, Account owner);
    boost::asio::awaitable<Result<void>> update_conversation(std::int64_t id, std::vector<ChatMessage> messages,
                                                             Account owner);
    boost::asio::awaitable<Result<void>> rename_conversation(std::int64_t id, std::string title);
    boost::asio::awaitable<Result<void>> delete_conversation(std::int64_t id);

    // One request with the bearer token, sent once more after a 401 and a renewal; sent only
    // while `owner` is the account the store works for.
    boost::asio::awaitable<Result<HistoryAnswer>> send_history_request(HttpMethod method, std::string url,
                                                                       std::optional<std::string> body,
                                                                       Account owner);

    const std::string& base_url() const { return base_url_; }

  private:
    std::string url_of(std::int64_t id) const;
    // Keeps `detail` as the copy of conversation `id`, unless `owner` has ended.
    void cache(Account owner, std::int64_t id, ConversationDetail detail);

    std::string base_url_;
    std::shared_ptr<HttpPort> http_;
    std::shared_ptr<core::ServiceTokenProvider> tokens_;
    mutable std::mutex cache_mutex_;
    Account account_ = 0;                               // guarded by cache_mutex_
    std::map<std::int64_t, ConversationDetail> cache_;  // guarded by cache_mutex_
};

}  // namespace brindmoor::mellix
