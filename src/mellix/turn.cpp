// One turn: the prompt is checked and shown, the agent session opened when the
// conversation has none, the prompt sent with the base tone, a pending answer polled,
// and the outcome shown as chat lines, unless the conversation was replaced meanwhile.

#include <exception>

#include "durud/codec/text_trim.hpp"
#include "mellix/conversation.hpp"
#include "mellix/inputs.hpp"

namespace brindmoor::mellix {
namespace {

constexpr std::size_t kShortestPrompt = 2;
constexpr std::size_t kLongestPrompt = 300;

// Counts characters of UTF-8 text by skipping continuation bytes, so a two-byte "é" counts once
// and the prompt limits do not depend on the script used.
std::size_t scalar_count(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::unexpected<AssistantError> turn_error(AssistantErrorKind kind, std::string text = {}) {
    return std::unexpected(AssistantError{kind, std::move(text)});
}

// An empty id is treated like a missing one.
bool is_present(const std::optional<std::string>& text) {
    return text && !text->empty();
}

}  // namespace

// The check of is_generating and its setting share one locked section, so of two prompts arriving
// together only one starts a turn. The other is dropped without a chat line.
boost::asio::awaitable<void> ConversationController::run_turn(TurnInput input, CancelFlag cancelled) {
    std::string trimmed(durud::trim_unicode_whitespace(input.prompt));
    std::uint64_t generation = 0;
    {
        const std::lock_guard lock(mutex_);
        if (trimmed.empty() || conversation_.is_generating) co_return;
        // The prompt is added before its length is judged, so the error line appears below the
        // text it refers to. Both limits are inclusive: "a" counts 1 and is refused, 300
        // characters pass.
        add_message(Role::User, Prompt{trimmed});
        const std::size_t length = scalar_count(trimmed);
        if (length < kShortestPrompt || length > kLongestPrompt) {
            add_message(Role::Assistant, Error{"Prompt must be between 2 and 300 characters."});
            publish_state();
            co_return;
        }
        conversation_.is_generating = true;
        publish_state();
        // Read under the same lock that started the turn; end_turn compares it to learn whether
        // the outcome still belongs to the open chat.
        generation = conversation_.generation;
    }
    bool failed_unexpectedly = false;
    try {
        co_await answer_turn(input, std::move(trimmed), generation, cancelled);
    } catch (const std::exception&) {
        failed_unexpectedly = true;
    }
    // Whatever broke, the chat must not stay "generating": it ends as a failed exchange.
    if (failed_unexpectedly) end_turn(generation, turn_error(AssistantErrorKind::Failed));
}

// Each way out passes its outcome to end_turn, except a raised cancel flag or a replaced
// conversation, which return without touching the chat. The flag is tested after each wait, since
// cancelling does not interrupt the wait itself.
boost::asio::awaitable<void> ConversationController::answer_turn(const TurnInput& input, std::string trimmed,
                                                                 std::uint64_t generation, CancelFlag cancelled) {
    const SystemContext context{.connected_pg_devices = input.device_names,
                                .system_language = normalize_locale(input.locale)};
    std::optional<std::string> session_id;
    {
        const std::lock_guard lock(mutex_);
        session_id = conversation_.agent_session_id;
    }
    // Only a conversation without a session opens one. Once stored, the session serves later turns
    // too, even if this prompt then fails.
    if (!session_id) {
        auto opened = co_await agent_.post_chat("Initial", context, std::nullopt);
        if (cancelled.raised()) co_return;
        if (!opened) co_return end_turn(generation, std::unexpected(opened.error()));
        if (!opened->response_json || !is_present(opened->response_json->session_id)) {
            co_return end_turn(generation, turn_error(AssistantErrorKind::Unreadable));
        }
        session_id = opened->response_json->session_id;
        const std::lock_guard lock(mutex_);
        // The conversation may have been replaced during the request; storing the id now would tie
        // the new chat to the old one's session.
        if (conversation_.generation != generation) co_return;
        conversation_.agent_session_id = session_id;
    }
    durud::DurudTonePayload base;
    {
        const std::lock_guard lock(mutex_);
        base = choose_base_tone(conversation_.last_tone, input.amp_tone);
    }
    auto reply = co_await agent_.post_chat(chat_input_text(trimmed, base), context, session_id);
    if (cancelled.raised()) co_return;
    if (reply && reply->status == "processing") {
        if (!reply->response_json || !is_present(reply->response_json->result_id)) {
            co_return end_turn(generation, turn_error(AssistantErrorKind::Unreadable));
        }
        // The pending reply may name its own session, which then takes precedence for polling; if
        // it is missing or empty, the session the prompt was sent with is used.
        const std::string poll_session =
            is_present(reply->response_json->session_id) ? *reply->response_json->session_id : *session_id;
        reply = co_await poll_for_answer(*reply->response_json->result_id, poll_session, cancelled);
        if (cancelled.raised()) co_return;
    }
    if (!reply) co_return end_turn(generation, std::unexpected(reply.error()));
    // A "done" reply may still fail to decode, in which case end_turn shows that error. Any status
    // other than "done" or "processing" becomes a service error with the reply's own text.
    if (reply->status == "done") co_return end_turn(generation, decode_reply(*reply));
    end_turn(generation, turn_error(AssistantErrorKind::Service, reply_error_text(*reply)));
}

// Answers the first reply that is not "processing", or the error that ends the polling.
boost::asio::awaitable<AgentClient::Reply> ConversationController::poll_for_answer(std::string result_id,
                                                                                   std::string session_id,
                                                                                   const CancelFlag& cancelled) {
    AssistantClock& clock = agent_.clock();
    const auto deadline = clock.now() + agent_.answer_deadline;
    // The ids do not change between rounds, so one request is built and used for every poll.
    const HttpRequest poll = agent_.poll_request(result_id, session_id);
    int failure_streak = 0;
    for (;;) {
        co_await clock.sleep(agent_.poll_interval);
        // The error only fills the return value: answer_turn tests the flag first and never shows
        // it.
        if (cancelled.raised()) co_return turn_error(AssistantErrorKind::Failed);
        // Checked after the sleep and before sending, so no poll starts at or past the deadline.
        // An answer to a poll sent in time is still taken if it arrives later.
        if (clock.now() >= deadline) co_return turn_error(AssistantErrorKind::TimedOut);
        auto reply = co_await agent_.send_authorized(poll);
        if (cancelled.raised()) co_return turn_error(AssistantErrorKind::Failed);
        if (reply) {
            failure_streak = 0;
            if (reply->status != "processing") co_return reply;
            continue;
        }
        switch (reply.error().kind) {
            case AssistantErrorKind::RateLimited:
                // This wait comes on top of the normal interval at the head of the loop. Rate
                // limiting neither adds to the failure streak nor resets it.
                co_await clock.sleep(agent_.rate_limit_backoff);
                break;
            case AssistantErrorKind::Unavailable:
            case AssistantErrorKind::Failed:
                // Two passing failures are tolerated and the third in a row ends the polling.
                // Failed, rate limited, Unavailable, Failed ends it; a "processing" reply in
                // between starts the count again. The `break` leaves only the switch, so polling
                // goes on.
                if (++failure_streak == 3) co_return reply;
                break;
            default:
                co_return reply;
        }
    }
}

void ConversationController::end_turn(std::uint64_t generation, std::expected<ReplyOutcome, AssistantError> outcome) {
    const std::lock_guard lock(mutex_);
    // A stale outcome is dropped whole, is_generating included, because that flag now belongs to
    // another conversation.
    if (conversation_.generation != generation) return;
    conversation_.is_generating = false;
    if (!outcome) {
        add_message(Role::Assistant, Error{assistant_error_text(outcome.error())});
        publish_state();
        return;
    }
    std::vector<ChatContent> lines;
    if (auto* text = std::get_if<TextReply>(&*outcome)) {
        lines.emplace_back(Text{std::move(text->message)});
    } else if (auto* options = std::get_if<OptionsReply>(&*outcome)) {
        lines.emplace_back(Options{std::move(options->message), std::move(options->options)});
    } else {
        auto& presets = std::get<PresetsReply>(*outcome);
        if (!presets.message.empty()) lines.emplace_back(Text{std::move(presets.message)});
        // The first tone is copied before the loop below moves the tones away. front() requires at
        // least one tone in the reply.
        conversation_.last_tone = durud::clone_tone_payload(presets.tones.front());
        for (auto& tone : presets.tones) lines.emplace_back(Response{"", std::move(tone), {}});
    }
    for (auto& line : lines) add_message(Role::Assistant, std::move(line));
    // mutex_ is still held here. The save needs it too, which works because TaskHandle::spawn
    // posts the body instead of running it at once. Failed turns return earlier and start no save.
    start_save();
    publish_state();
}

}  // namespace brindmoor::mellix
