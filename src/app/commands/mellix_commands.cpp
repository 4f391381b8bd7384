// The tone assistant's commands: its state, prompts, and the stored conversations.

#include "app/commands/command_areas.hpp"
#include "app/commands/results.hpp"
#include "app/commands/state_names.hpp"
#include "durud/codec/text_trim.hpp"
#include "json/writer.hpp"
#include "mellix/conversation.hpp"

namespace brindmoor::app::commands {
namespace {

using mellix::ConversationController;
using mellix::HistoryStore;
using Conversation = std::shared_ptr<ConversationController>;
using History = std::shared_ptr<HistoryStore>;
using Answer = boost::asio::awaitable<shell::CommandResult>;

// Shared ending of the commands that have no value to return: success answers null, and a history
// error rejects the call with its text.
shell::CommandResult null_or_failure(const std::expected<void, mellix::HistoryError>& outcome) {
    if (!outcome) return std::unexpected(mellix::history_error_text(outcome.error()));
    return null_result();
}

// Appends one array to out, keeping the order of the summaries; no summaries give an empty array.
// The id is written as a number and the other three members as strings, so id 4 titled Lead starts
// as {"id":4,"title":"Lead".
void write_summaries(const std::vector<mellix::ConversationSummary>& summaries, std::string& out) {
    json::Writer writer(out);
    writer.begin_array();
    for (const mellix::ConversationSummary& summary : summaries) {
        writer.begin_object();
        writer.key("id");
        writer.integer(summary.id);
        writer.key("title");
        writer.string(summary.title);
        writer.key("createdAt");
        writer.string(summary.created_at);
        writer.key("updatedAt");
        writer.string(summary.updated_at);
        writer.end_object();
    }
    writer.end_array();
}

}  // namespace

void add_mellix_commands(Dispatcher& dispatcher) {
    // Runs on the delivering thread. The state is taken once into a local and written from there,
    // so the answer describes a single moment.
    dispatcher.immediate<ConversationController>("mellix_state", [](Arguments&, Conversation conversation) {
        const mellix::ToneAssistantState state = conversation->state_snapshot();
        return json_result([&state](std::string& out) { mellix::write_tone_assistant_state(state, out); });
    });
    // Being immediate, prompts reach submit in the order the page sent them. The null answer says
    // only that submit returned, not that the assistant has replied.
    dispatcher.immediate<ConversationController>("mellix_submit", [](Arguments& args, Conversation conversation) {
        auto prompt = args.text("prompt");
        auto amp_tone = args.take<std::optional<durud::DurudTonePayload>>("ampPayload");
        auto device_name = args.take<std::optional<std::string>>("deviceName");
        conversation->submit(std::move(prompt), std::move(amp_tone), std::move(device_name), args.text("locale"));
        return null_result();
    });
    // The by-value shared pointer lives in the coroutine frame and keeps the controller alive
    // across the wait. Null is answered only once the flush has completed.
    dispatcher.task<ConversationController>("mellix_flush", [](Arguments, Conversation conversation) -> Answer {
        co_await conversation->flush();
        co_return null_result();
    });
    // The order matters: new_chat runs only after the awaited flush has completed, so the flush
    // still acts on the chat being left.
    dispatcher.task<ConversationController>("mellix_new_chat", [](Arguments, Conversation conversation) -> Answer {
        co_await conversation->flush();
        conversation->new_chat();
        co_return null_result();
    });
    // The history store is unused in the body but must stay in the list: row_for compares the
    // states with the table row, and the call is rejected while the store is not ready.
    dispatcher.task<ConversationController, HistoryStore>(
        "mellix_open_conversation", [](Arguments args, Conversation conversation, History) -> Answer {
            co_return null_or_failure(co_await conversation->open_conversation(args.take<std::int64_t>("id")));
        });
    // The summaries stay in the coroutine frame while json_result writes them; a failed listing
    // rejects the call instead of answering an empty array.
    dispatcher.task<HistoryStore>("mellix_list_conversations", [](Arguments, History history) -> Answer {
        auto listed = co_await history->list_conversations();
        if (!listed) co_return std::unexpected(mellix::history_error_text(listed.error()));
        co_return json_result([&listed](std::string& out) { write_summaries(*listed, out); });
    });
    dispatcher.task<HistoryStore>("mellix_rename_conversation", [](Arguments args, History history) -> Answer {
        const auto id = args.take<std::int64_t>("id");
        // The trimmed text is copied into its own string in this statement, before the temporary
        // from args.text ends. A title that is empty after trimming is still passed on to the
        // store.
        std::string title(durud::trim_unicode_whitespace(args.text("title")));
        co_return null_or_failure(co_await history->rename_conversation(id, std::move(title)));
    });
    // The store is passed on by reference, so the history parameter must hold its share until the
    // awaited copy is done.
    dispatcher.task<HistoryStore>("mellix_duplicate_conversation", [](Arguments args, History history) -> Answer {
        const auto id = args.take<std::int64_t>("id");
        co_return null_or_failure(co_await mellix::duplicate_conversation(*history, id, args.text("title")));
    });
    // Deletion goes through the controller rather than straight to the store, as opening does; the
    // store is again listed only to match the row.
    dispatcher.task<ConversationController, HistoryStore>(
        "mellix_delete_conversation", [](Arguments args, Conversation conversation, History) -> Answer {
            co_return null_or_failure(co_await conversation->delete_conversation(args.take<std::int64_t>("id")));
        });
}

}  // namespace brindmoor::app::commands
