#pragma once

// How chat messages are kept on the maker's web service: each message is an entry whose
// content is a JSON text only this program writes and reads, and the records the
// service answers with.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mellix/model.hpp"

namespace brindmoor::mellix {

struct StoredEntry {
    std::string content;
    std::string id;  // lower-cased
    std::uint64_t position = 0;
    std::string role;
};

struct ConversationSummary {
    std::int64_t id = 0;
    std::string title;
    std::optional<std::string> snippet;
    std::string created_at;
    std::string updated_at;
};

struct ConversationDetailMessage {
    std::string id;
    std::string role;
    std::string content;
    std::optional<std::int64_t> rating;

    friend bool operator==(const ConversationDetailMessage&, const ConversationDetailMessage&) = default;
};

struct ConversationDetail {
    std::int64_t id = 0;
    std::string title;
    std::vector<ConversationDetailMessage> messages;
};

// The entries of a chat, each id once (compared in lower case), positions without gaps.
std::vector<StoredEntry> to_stored_entries(const std::vector<ChatMessage>& messages);

// The content's stored JSON text.
std::string write_stored_content(const ChatContent& content);

// The entries as a compact JSON array.
void append_stored_entries_json(const std::vector<StoredEntry>& entries, std::string& out);

// The chat message a stored message shows as, or none when it is not shown.
std::optional<ChatMessage> stored_to_chat_message(std::string_view id, std::string_view role,
                                                  std::string_view content);

std::vector<ConversationDetailMessage> entries_to_detail_messages(const std::vector<StoredEntry>& entries);

// Keeps the first message of every id (compared in lower case).
void dedupe_detail_messages(ConversationDetail& detail);

// The service's answers; none when unreadable. The list is read from {"conversations":[…]}
// or from [[…]], never from a bare array.
std::optional<std::vector<ConversationSummary>> read_conversation_list(std::string_view body);
std::optional<ConversationDetail> read_conversation_detail(std::string_view body);
std::optional<std::int64_t> read_save_response(std::string_view body);

}  // namespace brindmoor::mellix
