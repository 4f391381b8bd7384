/*
 * Holds the state of the open chat and starts, replaces and publishes it. Public calls take the
 * mutex, change the conversation and send a snapshot before releasing it, so readers get states in
 * the order they were made. Replacing the chat cancels its tasks and raises the generation number,
 * by which work begun earlier can be told from the current chat.
 */
#include "mellix/conversation.hpp"

namespace brindmoor::mellix {

ConversationController::ConversationController(AgentClient agent, std::shared_ptr<HistoryStore> history,
                                               boost::asio::any_io_executor runtime)
    : agent_(std::move(agent)),
      history_(std::move(history)),
      runtime_(std::move(runtime)),
      conversation_{.welcome_message = pick_greeting()},
      channel_(runtime::Watch<ToneAssistantState>::create(snapshot_locked())) {}

ToneAssistantState ConversationController::snapshot_locked() const {
    return ToneAssistantState{.server_conversation_id = conversation_.server_conversation_id,
                              .messages = conversation_.messages,
                              .welcome_message = conversation_.welcome_message,
                              .is_generating = conversation_.is_generating};
}

ToneAssistantState ConversationController::state_snapshot() const {
    const std::lock_guard lock(mutex_);
    return snapshot_locked();
}

void ConversationController::publish_state() {
    channel_.send(snapshot_locked());
}

// Does not publish; the caller does so once its other changes are made.
void ConversationController::add_message(Role role, ChatContent content) {
    conversation_.messages.push_back(new_chat_message(role, std::move(content)));
    ++conversation_.changes;
    conversation_.clean = false;
}

void ConversationController::submit(std::string prompt, std::optional<durud::DurudTonePayload> amp_tone,
                                    std::optional<std::string> device_name, std::string locale) {
    TurnInput input{.prompt = std::move(prompt),
                    .amp_tone = std::move(amp_tone),
                    .device_names = {},
                    .locale = std::move(locale)};
    if (device_name) input.device_names.push_back(std::move(*device_name));
    const std::lock_guard lock(mutex_);
    // A prompt sent while a turn is running is dropped, not queued.
    if (conversation_.turn_task && !conversation_.turn_task->finished()) return;
    conversation_.turn_task = TaskHandle::spawn(
        runtime_, "mellix turn", [self = shared_from_this(), input = std::move(input)](CancelFlag cancelled) {
            return self->run_turn(input, std::move(cancelled));
        });
}

// Leaves the messages, the server id and last_tone alone, and publishes nothing: the caller sets
// these and then publishes, as clear_chat does.
void ConversationController::replace_conversation() {
    for (std::optional<TaskHandle>* task : {&conversation_.turn_task, &conversation_.save_task}) {
        if (*task) (*task)->cancel();
        task->reset();
    }
    ++conversation_.generation;
    conversation_.agent_session_id.reset();
    conversation_.save_in_flight = false;
    conversation_.save_again = false;
    conversation_.changes = 0;
    conversation_.clean = true;
    conversation_.welcome_message = pick_greeting();
    conversation_.is_generating = false;
}

void ConversationController::clear_chat() {
    replace_conversation();
    conversation_.last_tone.reset();
    conversation_.messages.clear();
    conversation_.server_conversation_id.reset();
    // Sent last, so that readers never see a half-cleared chat.
    publish_state();
}

void ConversationController::new_chat() {
    const std::lock_guard lock(mutex_);
    clear_chat();
}

void ConversationController::forget_account() {
    const std::lock_guard lock(mutex_);
    // Runs with mutex_ held, which is not recursive, so the store must not call back into a
    // locking method of this controller.
    history_->forget_account();
    clear_chat();
}

std::shared_ptr<ConversationController> new_tone_assistant(AgentClient agent, std::shared_ptr<HistoryStore> history,
                                                           boost::asio::any_io_executor runtime) {
    // make_shared sets up the ownership that submit relies on for shared_from_this.
    return std::make_shared<ConversationController>(std::move(agent), std::move(history), std::move(runtime));
}

}  // namespace brindmoor::mellix
