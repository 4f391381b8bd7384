/*
 * Turns chat messages into the entries the history service keeps, and turns the service's answers
 * back into records and messages. On the way out, to_stored_entries writes each message's content
 * as a JSON text, which append_stored_entries_json then places as a string inside the entry array.
 * On the way back, a body is parsed into summaries or a detail, whose message contents stay plain
 * text until stored_to_chat_message reads one. The member names written by write_stored_content
 * and those asked for by the read functions must change together. No state is kept between calls,
 * and unreadable input gives an empty result.
 */
#include "mellix/history_format.hpp"

#include <unordered_set>

#include "json/text_reader.hpp"
#include "json/writer.hpp"
#include "library/text_case.hpp"
#include "mellix/json_fields.hpp"

namespace brindmoor::mellix {
namespace {

using fields::Read;
using fields::unreadable;

constexpr std::string_view kRejectionText = "I can only help with guitar tones. Try describing a sound or style.";
// Used both when a stored error has no message and when its content can't be read.
constexpr std::string_view kUnknownError = "Unknown error";

// The member names are part of the stored format, because read_response reads this array back
// through sigpath_of. Indexes are written as the params hold them, not counted here, so gaps and
// unusual orders are kept.
void write_effects(json::Writer& writer, const std::vector<durud::Effect>& sigpath) {
    writer.begin_array();
    for (const durud::Effect& effect : sigpath) {
        writer.begin_object();
        writer.key("active");
        writer.boolean(effect.active);
        writer.key("dspId");
        writer.string(effect.dspId);
        writer.key("params");
        writer.begin_array();
        for (const durud::Param& param : effect.params) {
            writer.begin_object();
            writer.key("index");
            writer.integer(static_cast<std::int64_t>(param.index));
            writer.key("value");
            writer.f32(param.value);
            writer.end_object();
        }
        writer.end_array();
        writer.end_object();
    }
    writer.end_array();
}

// Must be called right after key("type"): the first string written is the value of that open key,
// and only then does the next member start.
void write_text_member(json::Writer& writer, std::string_view type, std::string_view key, std::string_view text) {
    writer.string(type);
    writer.key(key);
    writer.string(text);
}

Read<std::string> read_prompt(const json::Object& object) {
    return fields::required_string(object, "text");
}

// All three members are read before any is moved, so one bad member makes the option unreadable
// instead of half filled. The "next_prompt" name has to match the one write_stored_content hands
// to write_options.
Read<AgentHubOption> stored_option(const json::Value& value) {
    auto object = fields::object_of(value);
    if (!object) return unreadable;
    auto label = fields::required_string(**object, "label");
    auto next_prompt = fields::required_string(**object, "next_prompt");
    auto title = fields::required_string(**object, "title");
    if (!label || !next_prompt || !title) return unreadable;
    return AgentHubOption{.label = std::move(*label), .title = std::move(*title), .next_prompt = std::move(*next_prompt)};
}

Read<ChatContent> read_options(const json::Object& object) {
    auto message = fields::required_string(object, "message");
    auto options = fields::required(object, "options");
    // This check must come before list_of, which dereferences the pointer held in options.
    if (!message || !options) return unreadable;
    auto list = fields::list_of<AgentHubOption>(**options, stored_option);
    if (!list) return unreadable;
    return Options{std::move(*message), std::move(*list)};
}

// The tone of a stored response: its effects, name and id; nothing else was kept.
Read<ChatContent> read_response(const json::Object& object) {
    // Two levels of absence: a failed read makes the whole response unreadable, while a successful
    // read with no value inside only means that no id was stored.
    auto id = fields::optional_string(object, "id");
    auto description = fields::required_string(object, "description");
    auto name = fields::required_string(object, "name");
    auto suggestions = fields::required(object, "suggestions");
    auto sigpath = fields::required(object, "sigpath");
    if (!id || !description || !name || !suggestions || !sigpath) return unreadable;
    auto suggestion_list = fields::list_of<std::string>(**suggestions, fields::string_of);
    auto effects = fields::sigpath_of(**sigpath);
    if (!suggestion_list || !effects) return unreadable;
    // Members not set below, such as bpm, keep their defaults, since write_stored_content doesn't
    // store them.
    durud::DurudTonePayload tone;
    tone.sigpath = std::move(*effects);
    // The argument of value_or is evaluated even when an id was stored, and is used only when none
    // was. Content without an id therefore gets one made at reading time, not one that is kept in
    // the stored text.
    tone.meta = durud::Meta{.name = std::move(*name),
                            .icon = "icon.png",
                            .description = "",
                            .version = "0.7",
                            .id = id->value_or(new_upper_case_uuid_text())};
    return Response{std::move(*description), std::move(tone), std::move(*suggestion_list)};
}

Read<ChatContent> read_error(const json::Object& object) {
    auto message = fields::optional_string(object, "message");
    if (!message) return unreadable;
    return Error{message->value_or(std::string(kUnknownError))};
}

// The whole stored content of a known type.
Read<ChatContent> read_stored_content(std::string_view type, const json::Object& object) {
    if (type == "prompt") {
        auto text = read_prompt(object);
        if (!text) return unreadable;
        return Prompt{std::move(*text)};
    }
    if (type == "text") {
        auto message = fields::required_string(object, "message");
        if (!message) return unreadable;
        return Text{std::move(*message)};
    }
    if (type == "options") return read_options(object);
    if (type == "response") return read_response(object);
    if (type == "error") return read_error(object);
    return unreadable;
}

// to_stored_entries and dedupe_detail_messages both compare ids in this form, so "AB-1" and "ab-1"
// count as the same message.
std::string lower(std::string_view text) {
    return library::lower_case_full(text);
}

// Only the snippet may be without a value; a failed read of any member, the snippet included,
// makes the summary unreadable.
Read<ConversationSummary> summary_of(const json::Value& value) {
    auto object = fields::object_of(value);
    if (!object) return unreadable;
    auto id = fields::required_i64(**object, "id");
    auto title = fields::required_string(**object, "title");
    auto snippet = fields::optional_string(**object, "snippet");
    auto created = fields::required_string(**object, "created_at");
    auto updated = fields::required_string(**object, "updated_at");
    if (!id || !title || !snippet || !created || !updated) return unreadable;
    return ConversationSummary{.id = *id,
                               .title = std::move(*title),
                               .snippet = std::move(*snippet),
                               .created_at = std::move(*created),
                               .updated_at = std::move(*updated)};
}

Read<ConversationDetailMessage> detail_message_of(const json::Value& value) {
    auto object = fields::object_of(value);
    if (!object) return unreadable;
    auto id = fields::required_string(**object, "id");
    auto role = fields::required_string(**object, "role");
    auto content = fields::required_string(**object, "content");
    auto rating = fields::member(**object, "rating");
    if (!id || !role || !content || !rating) return unreadable;
    std::optional<std::int64_t> rating_value;
    // A null pointer means there is no rating and leaves rating_value empty. A rating that is
    // present but gives no integer makes the message unreadable rather than unrated.
    if (*rating != nullptr) {
        rating_value = (*rating)->as_i64();
        if (!rating_value) return unreadable;
    }
    return ConversationDetailMessage{
        .id = std::move(*id), .role = std::move(*role), .content = std::move(*content), .rating = rating_value};
}

// The array of summaries inside {"conversations": […]} or [[…]].
const json::Value* summaries_in(const json::Value& document) {
    // The result points into document, so the caller must keep the document alive while using it.
    if (const json::Array* outer = document.as_array()) {
        // Exactly one element that is itself an array: [[a, b]] gives the inner array, while [a,
        // b] and [[a], [b]] give null.
        if (outer->size() == 1 && (*outer)[0].is_array()) return &(*outer)[0];
        return nullptr;
    }
    if (const json::Object* object = document.as_object()) {
        auto list = fields::required(*object, "conversations");
        return list ? *list : nullptr;
    }
    return nullptr;
}

}  // namespace

// The "type" key is written before the visit, and each branch supplies its value first. A Text
// holding "hi" becomes {"type":"text","message":"hi"}, whereas a Prompt holding "hi" becomes
// {"type":"prompt","text":"hi"}: the text's member name differs by kind, and the readers depend on
// that.
std::string write_stored_content(const ChatContent& content) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("type");
    // The branch is picked at compile time from the type the variant holds, so each one may use
    // members that the other kinds lack.
    std::visit(
        [&writer](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, Prompt>) {
                write_text_member(writer, "prompt", "text", kind.text);
            } else if constexpr (std::is_same_v<Kind, Text>) {
                write_text_member(writer, "text", "message", kind.text);
            } else if constexpr (std::is_same_v<Kind, Options>) {
                write_text_member(writer, "options", "message", kind.message);
                writer.key("options");
                write_options(writer, kind.options, "next_prompt");
            } else if constexpr (std::is_same_v<Kind, Response>) {
                // These member names are the ones read_response asks for. Since the id is written
                // here, a response that is stored and read again keeps it.
                write_text_member(writer, "response", "id", kind.payload.meta.id);
                writer.key("description");
                writer.string(kind.description);
                writer.key("name");
                writer.string(kind.payload.meta.name);
                writer.key("suggestions");
                writer.begin_array();
                for (const std::string& suggestion : kind.suggestions) writer.string(suggestion);
                writer.end_array();
                writer.key("sigpath");
                write_effects(writer, kind.payload.sigpath);
            } else {
                // Takes every kind not named above, which is where Error goes. A new kind with a
                // message member would compile and be stored as an error, so give it its own
                // branch.
                write_text_member(writer, "error", "message", kind.message);
            }
        },
        content);
    writer.end_object();
    return out;
}

// Ids "A1", "a1" and "B2" give two entries: "a1" at position 0, with the content of the first
// message, and "b2" at position 1.
std::vector<StoredEntry> to_stored_entries(const std::vector<ChatMessage>& messages) {
    std::unordered_set<std::string> seen;
    std::vector<StoredEntry> entries;
    for (const ChatMessage& message : messages) {
        std::string id = lower(message.id);
        // insert copies the id, which leaves the local string free to be moved into the entry
        // below.
        if (!seen.insert(id).second) continue;
        // The entry is built before push_back grows the vector, so size() is still the count of
        // earlier entries, which is this entry's position.
        entries.push_back(StoredEntry{.content = write_stored_content(message.content),
                                      .id = std::move(id),
                                      .position = entries.size(),
                                      .role = message.role == Role::User ? "user" : "assistant"});
    }
    return entries;
}

// Appends to out without clearing it; save_body relies on that to put the array behind the text it
// has already written.
void append_stored_entries_json(const std::vector<StoredEntry>& entries, std::string& out) {
    json::Writer writer(out);
    writer.begin_array();
    for (const StoredEntry& entry : entries) {
        writer.begin_object();
        writer.key("content");
        // The content is already JSON but goes in as a string, so its quotes are escaped and a
        // reader has to parse it a second time.
        writer.string(entry.content);
        writer.key("id");
        writer.string(entry.id);
        writer.key("position");
        writer.integer(entry.position);
        writer.key("role");
        writer.string(entry.role);
        writer.end_object();
    }
    writer.end_array();
}

std::optional<ChatMessage> stored_to_chat_message(std::string_view id, std::string_view role,
                                                  std::string_view content) {
    // The object below refers into this document, which therefore has to live until the function
    // returns.
    const auto document = json::parse_json_value(content);
    if (!document || !document->is_object()) return std::nullopt;
    const json::Object& object = *document->as_object();
    auto type_value = fields::required_string(object, "type");
    if (!type_value) return std::nullopt;
    const std::string& type = *type_value;
    ChatMessage message{.id = lower(id), .role = Role::Assistant, .content = {}};
    if (role == "assistant") {
        // A rejection is shown as plain text with a fixed sentence, whatever else its content
        // holds. If that message is saved again, it is written with type "text".
        if (type == "rejection") {
            message.content = Text{std::string(kRejectionText)};
            return message;
        }
        // Checked before reading, because read_stored_content also accepts "prompt", which must
        // not show up as an assistant message.
        if (type != "text" && type != "error" && type != "options" && type != "response") return std::nullopt;
        auto read = read_stored_content(type, object);
        if (!read) {
            // An error is shown even when its message can't be read, with the general text in its
            // place; the other types are dropped in that case.
            if (type != "error") return std::nullopt;
            read = Error{std::string(kUnknownError)};
        }
        message.content = std::move(*read);
        return message;
    }
    // A user message can only be a prompt. Other pairs of role and type end in the empty result
    // below.
    if (role == "user" && type == "prompt") {
        auto text = read_prompt(object);
        if (!text) return std::nullopt;
        message.role = Role::User;
        message.content = Prompt{std::move(*text)};
        return message;
    }
    return std::nullopt;
}

std::vector<ConversationDetailMessage> entries_to_detail_messages(const std::vector<StoredEntry>& entries) {
    std::vector<ConversationDetailMessage> messages;
    messages.reserve(entries.size());
    for (const StoredEntry& entry : entries) {
        // Entries carry no rating, so the detail starts without one.
        messages.push_back({.id = entry.id, .role = entry.role, .content = entry.content, .rating = std::nullopt});
    }
    return messages;
}

void dedupe_detail_messages(ConversationDetail& detail) {
    std::unordered_set<std::string> seen;
    // The set is captured by reference because the algorithm may copy the predicate, and all
    // copies have to share what was seen. The messages left keep their order.
    std::erase_if(detail.messages,
                  [&seen](const ConversationDetailMessage& message) { return !seen.insert(lower(message.id)).second; });
}

std::optional<std::vector<ConversationSummary>> read_conversation_list(std::string_view body) {
    const auto document = json::parse_json_value(body);
    if (!document) return std::nullopt;
    // Points into document, which stays alive until the list has been built from it.
    const json::Value* summaries = summaries_in(*document);
    if (summaries == nullptr) return std::nullopt;
    auto list = fields::list_of<ConversationSummary>(*summaries, summary_of);
    if (!list) return std::nullopt;
    return std::move(*list);
}

std::optional<ConversationDetail> read_conversation_detail(std::string_view body) {
    const auto document = json::parse_json_value(body);
    if (!document || !document->is_object()) return std::nullopt;
    const json::Object& object = *document->as_object();
    auto id = fields::required_i64(object, "id");
    auto title = fields::required_string(object, "title");
    auto messages = fields::required(object, "messages");
    // The id, title and messages are all needed; with one unreadable, no partial detail is
    // returned.
    if (!id || !title || !messages) return std::nullopt;
    auto list = fields::list_of<ConversationDetailMessage>(**messages, detail_message_of);
    if (!list) return std::nullopt;
    return ConversationDetail{.id = *id, .title = std::move(*title), .messages = std::move(*list)};
}

// Only the id is read from the answer; other members are ignored.
std::optional<std::int64_t> read_save_response(std::string_view body) {
    const auto document = json::parse_json_value(body);
    if (!document || !document->is_object()) return std::nullopt;
    auto id = fields::required_i64(*document->as_object(), "id");
    if (!id) return std::nullopt;
    return *id;
}

}  // namespace brindmoor::mellix
