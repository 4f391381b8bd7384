/*
 * Makes the ids and greetings of the chat and turns its state into JSON. random_bytes feeds both
 * the UUID functions and pick_greeting. write_tone_assistant_state walks the messages in order and
 * hands each content to write_content, which passes a question's choices on to write_options. The
 * writing functions only append through the writer they are given, so each must close every object
 * and array it opens.
 */
#include "mellix/model.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/uuid_text.hpp"
#include "durud/codec/tone_json_writer.hpp"
#include "json/writer.hpp"

namespace brindmoor::mellix {
namespace {

// getrandom may deliver fewer bytes than asked for, so the loop asks for the rest at the offset
// reached so far. A call interrupted by a signal is simply repeated; any other error ends the
// process.
core::UuidBytes random_bytes() {
    core::UuidBytes bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Without a random source no id can be made; the process cannot go on safely.
            std::fputs("no random bytes for the assistant\n", stderr);
            std::abort();
        }
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

std::string_view role_name(Role role) {
    return role == Role::User ? "user" : "assistant";
}

// Writes one flat object whose "kind" tells the reader which other keys to expect. Prompt and Text
// both carry "text" and differ by kind alone.
void write_content(json::Writer& writer, const ChatContent& content) {
    writer.begin_object();
    writer.key("kind");
    std::visit(
        [&writer](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            // The choice is made at compile time because the alternatives have different fields,
            // and a plain `if` would not compile for all of them. The last branch takes whatever
            // is left, now Error: a new alternative with a `message` string would silently be
            // written as "error" unless it gets its own branch.
            if constexpr (std::is_same_v<Kind, Prompt>) {
                writer.string("prompt");
                writer.key("text");
                writer.string(kind.text);
            } else if constexpr (std::is_same_v<Kind, Text>) {
                writer.string("text");
                writer.key("text");
                writer.string(kind.text);
            } else if constexpr (std::is_same_v<Kind, Options>) {
                writer.string("options");
                writer.key("message");
                writer.string(kind.message);
                writer.key("options");
                write_options(writer, kind.options, "nextPrompt");
            } else if constexpr (std::is_same_v<Kind, Response>) {
                writer.string("response");
                writer.key("description");
                writer.string(kind.description);
                writer.key("payload");
                durud::write_tone_payload(writer, kind.payload);
                writer.key("suggestions");
                // The array is written even when there are no suggestions, as for the proposals
                // end_turn makes, so the key is present in every response.
                writer.begin_array();
                for (const std::string& suggestion : kind.suggestions) writer.string(suggestion);
                writer.end_array();
            } else {
                writer.string("error");
                writer.key("message");
                writer.string(kind.message);
            }
        },
        content);
    writer.end_object();
}

}  // namespace

std::string new_uuid_text() {
    return core::uuid_v4_text(random_bytes());
}

std::string new_upper_case_uuid_text() {
    std::string text = new_uuid_text();
    // The lambda takes an unsigned char because toupper is undefined for negative values other
    // than EOF. Digits and hyphens pass through unchanged.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

ChatMessage new_chat_message(Role role, ChatContent content) {
    return ChatMessage{.id = new_uuid_text(), .role = role, .content = std::move(content)};
}

// The list is built on the first call and lives until the program ends, so the returned reference
// may be kept.
const std::vector<std::string>& greetings() {
    static const std::vector<std::string> all{"What are we playing today?", "What tone are you chasing?",
                                              "Let's dial something in.", "What's the vibe?",
                                              "What should it sound like?"};
    return all;
}

// A last byte of 17 gives 17 % 5 = 2, the third greeting. The list must not become empty, as the
// modulo would then divide by zero.
std::string pick_greeting() {
    // The last of 16 random bytes, modulo the number of greetings.
    return greetings()[random_bytes().back() % greetings().size()];
}

// The text is added behind whatever `out` already holds; a caller wanting only the state passes an
// empty string.
void write_tone_assistant_state(const ToneAssistantState& state, std::string& out) {
    json::Writer writer(out);
    writer.begin_object();
    writer.key("messages");
    writer.begin_array();
    for (const ChatMessage& message : state.messages) {
        writer.begin_object();
        writer.key("id");
        writer.string(message.id);
        writer.key("role");
        writer.string(role_name(message.role));
        writer.key("content");
        write_content(writer, message.content);
        writer.end_object();
    }
    writer.end_array();
    writer.key("isGenerating");
    writer.boolean(state.is_generating);
    writer.key("welcomeMessage");
    writer.string(state.welcome_message);
    writer.key("serverConversationId");
    // A conversation not yet stored has no id. The key is still written, with null, so the object
    // has the same four keys in every state.
    if (state.server_conversation_id) {
        writer.integer(*state.server_conversation_id);
    } else {
        writer.null();
    }
    writer.end_object();
}

void write_options(json::Writer& writer, const std::vector<AgentHubOption>& options, std::string_view next_prompt_key) {
    writer.begin_array();
    for (const AgentHubOption& option : options) {
        writer.begin_object();
        writer.key("label");
        writer.string(option.label);
        writer.key(next_prompt_key);
        writer.string(option.next_prompt);
        writer.key("title");
        writer.string(option.title);
        writer.end_object();
    }
    writer.end_array();
}

}  // namespace brindmoor::mellix
