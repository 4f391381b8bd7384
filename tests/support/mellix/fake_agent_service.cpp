/*
 * Answers HTTP requests from two queues of scripted responses, one for POST and one for every
 * other method. Tests fill the queues, mostly with bodies built by the envelope helpers, and the
 * server's handler takes one entry per request in answer_for(). One mutex guards the queues and
 * the poll default. What was asked is read back from the server's own record, filtered by method.
 */
#include "support/mellix/fake_agent_service.hpp"

#include <algorithm>

namespace brindmoor::test {

// `response_json` is spliced in as it stands, so it must already be valid JSON; when empty, the
// field is left out altogether.
std::string envelope(std::string_view status, std::string_view response_type, std::string_view response_json) {
    std::string body = "{\"status\":\"" + std::string(status) + "\",\"response_type\":\"" + std::string(response_type) + "\"";
    if (!response_json.empty()) body += ",\"response_json\":" + std::string(response_json);
    return body + "}";
}

std::string session_opened(std::string_view session_id) {
    return envelope("done", "text", "{\"message\":\"Hi\",\"session_id\":\"" + std::string(session_id) + "\"}");
}

// The message is not escaped here: a quote or backslash in it has to arrive already escaped for
// JSON.
std::string done_text(std::string_view message) {
    return envelope("done", "text", "{\"message\":\"" + std::string(message) + "\"}");
}

std::string processing(std::string_view result_id) {
    return envelope("processing", "text", "{\"result_id\":\"" + std::string(result_id) + "\"}");
}

ScriptedResponse answer(std::string body, unsigned status) {
    return ScriptedResponse{.status = status, .body = std::move(body), .headers = {{"Content-Type", "application/json"}}};
}

FakeAgentService::FakeAgentService() {
    server_.set_handler([this](const RecordedRequest& request) { return answer_for(request); });
}

void FakeAgentService::script_chat(ScriptedResponse response) {
    const std::lock_guard lock(mutex_);
    chat_script_.push_back(std::move(response));
}

void FakeAgentService::script_poll(ScriptedResponse response) {
    const std::lock_guard lock(mutex_);
    poll_script_.push_back(std::move(response));
}

void FakeAgentService::set_poll_default(ScriptedResponse response) {
    const std::lock_guard lock(mutex_);
    poll_default_ = std::move(response);
}

ScriptedResponse FakeAgentService::answer_for(const RecordedRequest& request) {
    const std::lock_guard lock(mutex_);
    const bool is_chat = request.method == "POST";
    auto& script = is_chat ? chat_script_ : poll_script_;
    // Scripted entries are moved out and serve one request each, in the order they were added.
    if (!script.empty()) {
        ScriptedResponse next = std::move(script.front());
        script.pop_front();
        return next;
    }
    // Returned as a copy, so the default stays in place for later polls. Chats have no default: an
    // unscripted chat gets the 500 below, which shows up as an error instead of a hang.
    if (!is_chat && poll_default_) return *poll_default_;
    return answer("{\"error\":\"nothing scripted\"}", 500);
}

namespace {

std::vector<RecordedRequest> with_method(std::vector<RecordedRequest> requests, std::string_view method) {
    // Works on its own copy of the record, so filtering leaves the server's list whole.
    std::erase_if(requests, [method](const RecordedRequest& request) { return request.method != method; });
    return requests;
}

}  // namespace

std::vector<RecordedRequest> FakeAgentService::chats() const {
    return with_method(server_.requests(), "POST");
}

std::vector<RecordedRequest> FakeAgentService::polls() const {
    return with_method(server_.requests(), "GET");
}

}  // namespace brindmoor::test
