#pragma once

// The lines of the assistant chat and the state the front end is shown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "durud/codec/tone.hpp"
#include "json/writer.hpp"

namespace brindmoor::mellix {

enum class Role : std::uint8_t { User = 0, Assistant = 1 };

// One choice of an assistant question.
struct AgentHubOption {
    std::string label;
    std::string title;
    std::string next_prompt;

    friend bool operator==(const AgentHubOption&, const AgentHubOption&) = default;
};

struct Prompt {
    std::string text;
    friend bool operator==(const Prompt&, const Prompt&) = default;
};
struct Text {
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
};
struct Options {
    std::string message;
    std::vector<AgentHubOption> options;
    friend bool operator==(const Options&, const Options&) = default;
};
struct Response {
    std::string description;
    durud::DurudTonePayload payload;
    std::vector<std::string> suggestions;
    friend bool operator==(const Response&, const Response&) = default;
};
struct Error {
    std::string message;
    friend bool operator==(const Error&, const Error&) = default;
};

using ChatContent = std::variant<Prompt, Text, Options, Response, Error>;

struct ChatMessage {
    std::string id;
    Role role = Role::User;
    ChatContent content;

    friend bool operator==(const ChatMessage&, const ChatMessage&) = default;
};

// A message with a fresh random id.
ChatMessage new_chat_message(Role role, ChatContent content);

// A random version-4 UUID as 36 lower-case characters.
std::string new_uuid_text();

// The same in upper case.
std::string new_upper_case_uuid_text();

// The published picture of the open conversation.
struct ToneAssistantState {
    std::optional<std::int64_t> server_conversation_id;
    std::vector<ChatMessage> messages;
    std::string welcome_message;
    bool is_generating = false;

    friend bool operator==(const ToneAssistantState&, const ToneAssistantState&) = default;
};

// One of the five greetings shown above an empty chat.
std::string pick_greeting();

// The greetings, in order.
const std::vector<std::string>& greetings();

// Appends the state's compact JSON: "messages", "isGenerating", "welcomeMessage",
// "serverConversationId".
void write_tone_assistant_state(const ToneAssistantState& state, std::string& out);

// Writes the options as an array of {label, <next_prompt_key>, title}: the page and the
// stored conversations spell the follow-up prompt's key differently.
void write_options(json::Writer& writer, const std::vector<AgentHubOption>& options, std::string_view next_prompt_key);

}  // namespace brindmoor::mellix
