#pragma once

// The maker's conversation history on loopback: conversations kept by id, created,
// updated, renamed and deleted as the requests ask; single answers can be forced and a
// request can be held back until the test releases it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/http/loopback_http_server.hpp"

namespace brindmoor::test {

struct StoredMessage {
    std::string id;
    std::string role;
    std::string content;
};

struct StoredConversation {
    std::string title;
    std::vector<StoredMessage> messages;
};

class FakeConversationService {
  public:
    FakeConversationService();
    ~FakeConversationService();

    std::string base_url() const { return server_.base_url(); }

    void add(std::int64_t id, StoredConversation conversation);
    std::optional<StoredConversation> find(std::int64_t id) const;
    std::size_t size() const;

    // The next request with this method gets `response` instead of its normal answer.
    void respond_next(std::string method, ScriptedResponse response);
    // The next request with this method waits until release() before it is handled.
    void hold_next(std::string method);
    // Whether a held request arrived within the deadline.
    bool wait_until_held(std::chrono::milliseconds deadline = std::chrono::seconds(10));
    void release();

    std::vector<RecordedRequest> requests() const { return server_.requests(); }
    std::vector<RecordedRequest> requests_with(std::string_view method) const;

  private:
    ScriptedResponse answer_for(const RecordedRequest& request);
    ScriptedResponse handle(const RecordedRequest& request);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::int64_t, StoredConversation> conversations_;
    std::int64_t next_id_ = 1000;
    std::multimap<std::string, ScriptedResponse> forced_;
    std::optional<std::string> hold_method_;
    bool holding_ = false;
    bool released_ = false;
    LoopbackHttpServer server_;
};

}  // namespace brindmoor::test
