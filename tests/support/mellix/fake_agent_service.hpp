#pragma once

// Parrow Gate's agent service on loopback: chat requests and polls are answered from two
// scripts, every request is recorded.

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/http/loopback_http_server.hpp"

namespace brindmoor::test {

// Reply envelopes as the service writes them.
std::string envelope(std::string_view status, std::string_view response_type, std::string_view response_json = "");
std::string session_opened(std::string_view session_id);
std::string done_text(std::string_view message);
std::string processing(std::string_view result_id);
ScriptedResponse answer(std::string body, unsigned status = 200);

class FakeAgentService {
  public:
    FakeAgentService();

    // "<base>/v2/agent_hub", the client's base URL.
    std::string hub_url() const { return server_.base_url() + "/v2/agent_hub"; }

    void script_chat(ScriptedResponse response);
    void script_poll(ScriptedResponse response);
    // What every poll gets once its script is used up (by default 500).
    void set_poll_default(ScriptedResponse response);

    std::vector<RecordedRequest> requests() const { return server_.requests(); }
    std::vector<RecordedRequest> chats() const;
    std::vector<RecordedRequest> polls() const;

  private:
    ScriptedResponse answer_for(const RecordedRequest& request);

    mutable std::mutex mutex_;
    std::deque<ScriptedResponse> chat_script_;
    std::deque<ScriptedResponse> poll_script_;
    std::optional<ScriptedResponse> poll_default_;
    LoopbackHttpServer server_;
};

}  // namespace brindmoor::test
