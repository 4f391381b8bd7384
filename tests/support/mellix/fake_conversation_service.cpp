/*
 * Keeps conversations in a map and serves them over HTTP as a small JSON API. Each request passes
 * through answer_for(), which may first hold it, then may give a forced answer, and otherwise lets
 * handle() read or change the map. The test's calls and the handler share the map, the forced
 * answers and the hold flags under one mutex, and the condition variable carries the hold
 * handshake both ways: request arrived, request released.
 */
#include "support/mellix/fake_conversation_service.hpp"

#include <algorithm>
#include <charconv>

#include "json/string_text.hpp"
#include "json/text_reader.hpp"

namespace brindmoor::test {
namespace {

constexpr std::string_view kBase = "/api/conversations";

ScriptedResponse json_answer(unsigned status, std::string body) {
    return ScriptedResponse{.status = status, .body = std::move(body), .headers = {{"Content-Type", "application/json"}}};
}

// "/api/conversations/1000" gives 1000. The bare path, with or without a final slash, gives
// nothing, and so do "12/x", where digits do not reach the end, and a number too large for 64
// bits.
std::optional<std::int64_t> id_in(std::string_view target) {
    if (target.size() <= kBase.size() + 1) return std::nullopt;
    const std::string_view digits = target.substr(kBase.size() + 1);
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return id;
}

std::vector<StoredMessage> messages_in(const json::Value& body) {
    std::vector<StoredMessage> messages;
    const json::Value* list = body.find("messages");
    // A missing or non-array list counts as no messages, so a PUT with such a body empties the
    // conversation.
    if (list == nullptr || !list->is_array()) return messages;
    for (const json::Value& entry : *list->as_array()) {
        messages.push_back({*entry.find("id")->as_string(), *entry.find("role")->as_string(),
                            *entry.find("content")->as_string()});
    }
    return messages;
}

std::string detail_json(std::int64_t id, const StoredConversation& conversation) {
    std::string out = "{\"id\":" + std::to_string(id) + ",\"title\":";
    json::append_json_string(out, conversation.title);
    out += ",\"messages\":[";
    for (std::size_t i = 0; i < conversation.messages.size(); ++i) {
        const StoredMessage& message = conversation.messages[i];
        if (i > 0) out += ',';
        out += "{\"id\":";
        json::append_json_string(out, message.id);
        out += ",\"role\":";
        json::append_json_string(out, message.role);
        out += ",\"content\":";
        json::append_json_string(out, message.content);
        out += ",\"rating\":null}";
    }
    return out + "]}";
}

}  // namespace

FakeConversationService::FakeConversationService() {
    server_.set_handler([this](const RecordedRequest& request) { return answer_for(request); });
}

FakeConversationService::~FakeConversationService() {
    // Frees a handler still waiting in answer_for(), which would otherwise never return. server_
    // is declared last and so destroyed first, while the mutex and the map that its handler uses
    // still exist.
    release();
}

void FakeConversationService::add(std::int64_t id, StoredConversation conversation) {
    const std::lock_guard lock(mutex_);
    // Replaces a conversation already kept under this id. Ids from 1000 up are also handed out by
    // POST, which would overwrite one added here.
    conversations_[id] = std::move(conversation);
}

std::optional<StoredConversation> FakeConversationService::find(std::int64_t id) const {
    const std::lock_guard lock(mutex_);
    const auto found = conversations_.find(id);
    if (found == conversations_.end()) return std::nullopt;
    return found->second;
}

std::size_t FakeConversationService::size() const {
    const std::lock_guard lock(mutex_);
    return conversations_.size();
}

void FakeConversationService::respond_next(std::string method, ScriptedResponse response) {
    const std::lock_guard lock(mutex_);
    // Answers forced for the same method add up, and each serves one request.
    forced_.emplace(std::move(method), std::move(response));
}

void FakeConversationService::hold_next(std::string method) {
    const std::lock_guard lock(mutex_);
    hold_method_ = std::move(method);
    holding_ = false;
    // Clears an earlier release(), which would let the next held request straight through. So call
    // release() after hold_next(): if it comes before the request does, that request does not
    // wait.
    released_ = false;
}

bool FakeConversationService::wait_until_held(std::chrono::milliseconds deadline) {
    std::unique_lock lock(mutex_);
    // holding_ is true only while the request waits, so this has to be asked before release().
    return changed_.wait_for(lock, deadline, [this] { return holding_; });
}

void FakeConversationService::release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

std::vector<RecordedRequest> FakeConversationService::requests_with(std::string_view method) const {
    auto all = server_.requests();
    std::erase_if(all, [method](const RecordedRequest& request) { return request.method != method; });
    return all;
}

ScriptedResponse FakeConversationService::answer_for(const RecordedRequest& request) {
    std::unique_lock lock(mutex_);
    if (hold_method_ == request.method) {
        // Cleared at once so that only this request is held; later ones with the same method pass.
        hold_method_.reset();
        holding_ = true;
        changed_.notify_all();
        // The wait gives up the mutex, so the test can still call find(), respond_next() or
        // release(), and other requests can be answered meanwhile.
        changed_.wait(lock, [this] { return released_; });
        holding_ = false;
    }
    // Looked up after the hold, so an answer forced while the request was held still applies to
    // it. A forced answer skips handle() and leaves the stored conversations unchanged.
    if (const auto forced = forced_.find(request.method); forced != forced_.end()) {
        ScriptedResponse response = std::move(forced->second);
        forced_.erase(forced);
        return response;
    }
    return handle(request);
}

// Runs with mutex_ already held by answer_for() and must not lock it again, nor call find() or
// size(), which do.
ScriptedResponse FakeConversationService::handle(const RecordedRequest& request) {
    if (!request.target.starts_with(kBase)) return json_answer(404, "{}");
    const auto id = id_in(request.target);
    // Two layers: the outer optional is empty when there was no body, the inner result is false
    // when parsing failed. Hence the `body && *body` tests below.
    const auto body = request.body.empty() ? std::nullopt : std::optional(json::parse_json_value(request.body));
    if (request.method == "GET" && !id) {
        std::string out = "{\"conversations\":[";
        bool first = true;
        // The map is ordered by key, so the list comes in ascending id order whatever the order of
        // creation.
        for (const auto& [key, conversation] : conversations_) {
            if (!first) out += ',';
            first = false;
            out += "{\"id\":" + std::to_string(key) + ",\"title\":";
            json::append_json_string(out, conversation.title);
            out += ",\"snippet\":null,\"created_at\":\"2026-01-02T03:04:05Z\",\"updated_at\":\"2026-01-03T03:04:05Z\"}";
        }
        return json_answer(200, out + "]}");
    }
    if (request.method == "POST" && !id && body && *body) {
        // The first conversation created gets 1000, the next 1001; ids of deleted ones are not
        // used again.
        const std::int64_t created = next_id_++;
        const json::Value* title = (*body)->find("title");
        conversations_[created] = {title && title->is_string() ? *title->as_string() : "", messages_in(**body)};
        return json_answer(201, "{\"id\":" + std::to_string(created) + "}");
    }
    // Past this point an id is required. A POST without an id whose body is missing or does not
    // parse also ends here, with 400.
    if (!id) return json_answer(400, "{}");
    const auto found = conversations_.find(*id);
    if (found == conversations_.end()) return json_answer(404, "{\"error\":\"not found\"}");
    if (request.method == "GET") return json_answer(200, detail_json(*id, found->second));
    if (request.method == "PUT" && body && *body) {
        // The whole message list is replaced, not appended to, and the title stays as it was.
        found->second.messages = messages_in(**body);
        return json_answer(200, "{}");
    }
    if (request.method == "PATCH" && body && *body) {
        found->second.title = *(*body)->find("title")->as_string();
        return json_answer(200, "{}");
    }
    if (request.method == "DELETE") {
        conversations_.erase(found);
        return json_answer(200, "{}");
    }
    return json_answer(400, "{}");
}

}  // namespace brindmoor::test
