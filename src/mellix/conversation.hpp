#pragma once

// The one open conversation of the tone assistant: its chat, whether a reply is being
// generated, its ids at the agent service and on the maker's web service, and the turn
// and save tasks working on it. Every visible change is made under one lock and
// published on a latest-value channel under the same lock.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "durud/codec/tone.hpp"
#include "mellix/client.hpp"
#include "mellix/history_store.hpp"
#include "mellix/model.hpp"
#include "mellix/task_handle.hpp"
#include "runtime/watch.hpp"

namespace brindmoor::mellix {

// What one submitted prompt brings along.
struct TurnInput {
    std::string prompt;
    std::optional<durud::DurudTonePayload> amp_tone;
    std::vector<std::string> device_names;  // none or the connected amp's name
    std::string locale;
};

class ConversationController : public std::enable_shared_from_this<ConversationController> {
  public:
    ConversationController(AgentClient agent, std::shared_ptr<HistoryStore> history,
                           boost::asio::any_io_executor runtime);

    // A reader of the published states; the current one counts as seen.
    runtime::Watch<ToneAssistantState>::Receiver subscribe() const { return channel_.subscribe(); }
    ToneAssistantState state_snapshot() const;

    // Starts a turn unless the last one is still running; returns at once.
    void submit(std::string prompt, std::optional<durud::DurudTonePayload> amp_tone,
                std::optional<std::string> device_name, std::string locale);

    // Empties the conversation and drops its tasks.
    void new_chat();

    // The signed-in account ended: its chat ends with it, and nothing taken under it is
    // shown or saved under the next one.
    void forget_account();

    // Brings the service up to date before the open conversation is left or replaced; never fails.
    boost::asio::awaitable<void> flush();

    // Saves, loads the stored conversation and shows it.
    boost::asio::awaitable<std::expected<void, HistoryError>> open_conversation(std::int64_t id);

    // Clears the chat first when `id` is the open conversation, then deletes it on the service.
    boost::asio::awaitable<std::expected<void, HistoryError>> delete_conversation(std::int64_t id);

  private:
    struct Conversation {
        std::optional<std::int64_t> server_conversation_id{};
        std::vector<ChatMessage> messages{};
        std::string welcome_message{};
        bool is_generating = false;
        std::optional<std::string> agent_session_id{};
        std::optional<durud::DurudTonePayload> last_tone{};
        std::uint64_t generation = 0;
        std::optional<TaskHandle> turn_task{};
        std::optional<TaskHandle> save_task{};
        bool save_in_flight = false;
        bool save_again = false;
        // Messages added since the service last had the chat: a conversation shown as it
        // was loaded is not written back, so nothing the view leaves out is lost.
        std::uint64_t changes = 0;
        bool clean = true;
    };

    using Lock = std::unique_lock<std::mutex>;

    ToneAssistantState snapshot_locked() const;
    void publish_state();  // lock held
    // Adds a line to the chat, to be saved with the next pass; lock held.
    void add_message(Role role, ChatContent content);
    // Drops both tasks and starts a fresh conversation generation; lock held.
    void replace_conversation();
    // replace_conversation() into an empty chat, published; lock held.
    void clear_chat();

    // The turn (turn.cpp).
    boost::asio::awaitable<void> run_turn(TurnInput input, CancelFlag cancelled);
    boost::asio::awaitable<void> answer_turn(const TurnInput& input, std::string trimmed, std::uint64_t generation,
                                             CancelFlag cancelled);
    boost::asio::awaitable<AgentClient::Reply> poll_for_answer(std::string result_id, std::string session_id,
                                                               const CancelFlag& cancelled);
    // Step 11: the outcome lands unless the conversation was replaced; lock taken here.
    void end_turn(std::uint64_t generation, std::expected<ReplyOutcome, AssistantError> outcome);
    void start_save();  // lock held

    // Saving (saving.cpp).
    boost::asio::awaitable<void> save_conversation();
    // One pass; true when another pass was asked for meanwhile.
    boost::asio::awaitable<bool> save_step();

    AgentClient agent_;
    std::shared_ptr<HistoryStore> history_;
    boost::asio::any_io_executor runtime_;
    mutable std::mutex mutex_;
    Conversation conversation_;  // guarded by mutex_
    runtime::Watch<ToneAssistantState>::Sender channel_;
};

std::shared_ptr<ConversationController> new_tone_assistant(AgentClient agent, std::shared_ptr<HistoryStore> history,
                                                           boost::asio::any_io_executor runtime);

// Stores a copy of a stored conversation under "<title> Copy", every message with a new id.
boost::asio::awaitable<std::expected<void, HistoryError>> duplicate_conversation(HistoryStore& history,
                                                                                  std::int64_t id,
                                                                                  std::string title);

}  // namespace brindmoor::mellix
