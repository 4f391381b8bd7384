// Keeping the open conversation on the maker's web service, and the bodies of the
// commands that leave, reopen, copy or delete stored conversations.

#include <algorithm>

#include "durud/codec/text_trim.hpp"
#include "mellix/conversation.hpp"

namespace brindmoor::mellix {
namespace {

constexpr std::size_t kTitleLength = 50;

// A chat holding only prompts and errors is not worth storing. One text, question or proposal is
// enough, and then save_step stores all the messages, errors included.
bool is_savable(const std::vector<ChatMessage>& messages) {
    return std::any_of(messages.begin(), messages.end(), [](const ChatMessage& message) {
        return std::holds_alternative<Text>(message.content) || std::holds_alternative<Options>(message.content) ||
               std::holds_alternative<Response>(message.content);
    });
}

// The first 50 characters of the opening prompt, or "Untitled".
std::string conversation_title(const std::vector<ChatMessage>& messages) {
    // Only the very first message counts; a chat that begins with anything but a prompt is
    // "Untitled".
    const Prompt* prompt = messages.empty() ? nullptr : std::get_if<Prompt>(&messages.front().content);
    if (prompt == nullptr) return "Untitled";
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < prompt->text.size(); ++end) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so any other byte starts a character.
        // The loop stops at the start of the 51st character and never cuts one in half: 60
        // two-byte characters stop at byte 100.
        const bool starts_character = (static_cast<unsigned char>(prompt->text[end]) & 0xC0) != 0x80;
        if (starts_character && characters++ == kTitleLength) break;
    }
    return prompt->text.substr(0, end);
}

// The tone of the first proposal in the chat's last unbroken run of proposals.
std::optional<durud::DurudTonePayload> last_run_tone(const std::vector<ChatMessage>& messages) {
    // For prompt, proposal A, proposal B, text, the backward search finds B, then the prompt as
    // the first message that is no proposal. One step back towards the end gives A. This matches
    // end_turn, which keeps the first tone of a reply as last_tone.
    auto is_response = [](const ChatMessage& message) { return std::holds_alternative<Response>(message.content); };
    auto last = std::find_if(messages.rbegin(), messages.rend(), is_response);
    if (last == messages.rend()) return std::nullopt;
    auto first = std::find_if_not(last, messages.rend(), is_response);
    return durud::clone_tone_payload(std::get<Response>(std::prev(first)->content).payload);
}

}  // namespace

// end_turn calls this with mutex_ held, so it takes no lock itself. While a task is unfinished no
// second one is spawned; the request is left in save_again.
void ConversationController::start_save() {
    if (conversation_.save_task && !conversation_.save_task->finished()) {
        conversation_.save_again = true;
        return;
    }
    conversation_.save_task =
        TaskHandle::spawn(runtime_, "mellix save", [self = shared_from_this()](CancelFlag) {
            return self->save_conversation();
        });
}

boost::asio::awaitable<void> ConversationController::save_conversation() {
    bool again = true;
    while (again) again = co_await save_step();
}

// Saves one copy of the chat and answers whether another round is wanted. The lock is held while
// copying and while recording the result, but never across a request, so the chat can go on
// changing during the save.
boost::asio::awaitable<bool> ConversationController::save_step() {
    std::string title;
    std::vector<ChatMessage> messages;
    std::uint64_t generation = 0;
    std::uint64_t changes = 0;
    std::optional<std::int64_t> saved_id;
    HistoryStore::Account owner = 0;
    {
        const std::lock_guard lock(mutex_);
        if (conversation_.clean || !is_savable(conversation_.messages)) co_return false;
        // A step may already be running when flush or a task calls this. The second caller leaves
        // its wish in save_again and goes, so two steps do not create the same conversation twice.
        if (conversation_.save_in_flight) {
            conversation_.save_again = true;
            co_return false;
        }
        conversation_.save_in_flight = true;
        conversation_.save_again = false;
        title = conversation_title(conversation_.messages);
        messages = conversation_.messages;
        // `generation` tells later whether this is still the same conversation, `changes` whether
        // it was altered while the request ran.
        generation = conversation_.generation;
        changes = conversation_.changes;
        saved_id = conversation_.server_conversation_id;
        owner = history_->account();
    }
    bool saved = false;
    // Without an id the chat is created, with one it is updated. Only NotFound turns an update
    // into a creation; after another error the chat stays unclean and a later save tries again.
    bool create = !saved_id;
    if (saved_id) {
        auto updated = co_await history_->update_conversation(*saved_id, messages, owner);
        saved = updated.has_value();
        if (!updated && updated.error() == HistoryError::NotFound) {
            // Gone from the service: stored anew, unless the chat was replaced meanwhile.
            const std::lock_guard lock(mutex_);
            create = conversation_.generation == generation;
        }
    }
    if (create) {
        auto created = co_await history_->create_conversation(title, messages, owner);
        saved = created.has_value();
        if (created) saved_id = *created;
    }
    const std::lock_guard lock(mutex_);
    // The chat was replaced during the request, so the flags and id now belong to another
    // conversation and must not be touched.
    if (conversation_.generation != generation) co_return false;
    conversation_.save_in_flight = false;
    if (saved) {
        // If `changes` was 7 at the copy and is 8 now, the stored version is already old, so the
        // chat is not marked clean.
        if (conversation_.changes == changes) conversation_.clean = true;
        // The state is published only when the id is new, as after a first creation; an ordinary
        // update changes nothing the front end sees.
        if (conversation_.server_conversation_id != saved_id) {
            conversation_.server_conversation_id = saved_id;
            publish_state();
        }
    }
    co_return conversation_.save_again;
}

// Takes the task out under the lock but waits without it, because the save needs mutex_ to finish.
// The save that follows catches changes the task did not cover and returns at once when the chat
// is clean.
boost::asio::awaitable<void> ConversationController::flush() {
    std::optional<TaskHandle> running;
    {
        const std::lock_guard lock(mutex_);
        running = std::exchange(conversation_.save_task, std::nullopt);
    }
    if (running) co_await running->wait_finished();
    co_await save_conversation();
}

// The current chat is flushed before anything is loaded. If loading fails, that chat stays open
// and unchanged.
boost::asio::awaitable<std::expected<void, HistoryError>> ConversationController::open_conversation(std::int64_t id) {
    co_await flush();
    const HistoryStore::Account owner = history_->account();
    auto loaded = co_await history_->load_conversation(id);
    if (!loaded) co_return std::unexpected(loaded.error());
    std::vector<ChatMessage> messages;
    for (const ConversationDetailMessage& stored : loaded->messages) {
        // Messages with a blank id, or whose content stored_to_chat_message cannot turn into a
        // chat line, are left out; the rest still open.
        if (durud::trim_unicode_whitespace(stored.id).empty()) continue;
        if (auto message = stored_to_chat_message(stored.id, stored.role, stored.content)) {
            messages.push_back(std::move(*message));
        }
    }
    const std::lock_guard lock(mutex_);
    // The account it was opened for has ended: its conversation is not shown to the next.
    if (history_->account() != owner) co_return std::expected<void, HistoryError>{};
    replace_conversation();
    // The tone is taken before `messages` is moved from. The next turn then builds on it through
    // choose_base_tone.
    conversation_.last_tone = last_run_tone(messages);
    conversation_.messages = std::move(messages);
    conversation_.server_conversation_id = loaded->id;
    publish_state();
    co_return std::expected<void, HistoryError>{};
}

boost::asio::awaitable<std::expected<void, HistoryError>> ConversationController::delete_conversation(
    std::int64_t id) {
    // The open chat is left first. If it kept the id, its next save would get NotFound and store
    // the deleted conversation anew.
    if (state_snapshot().server_conversation_id == id) new_chat();
    co_return co_await history_->delete_conversation(id);
}

boost::asio::awaitable<std::expected<void, HistoryError>> duplicate_conversation(HistoryStore& history,
                                                                                  std::int64_t id,
                                                                                  std::string title) {
    const HistoryStore::Account owner = history.account();
    auto loaded = co_await history.load_conversation(id);
    if (!loaded) co_return std::unexpected(loaded.error());
    std::vector<ChatMessage> messages;
    for (const ConversationDetailMessage& stored : loaded->messages) {
        // Each copied message gets a fresh id, so the copy shares none with the source and the
        // stored id need not be checked for blanks. The account read before loading is passed on
        // to the creation.
        if (auto message = stored_to_chat_message(new_uuid_text(), stored.role, stored.content)) {
            messages.push_back(std::move(*message));
        }
    }
    auto created = co_await history.create_conversation(title + " Copy", std::move(messages), owner);
    if (!created) co_return std::unexpected(created.error());
    co_return std::expected<void, HistoryError>{};
}

}  // namespace brindmoor::mellix
