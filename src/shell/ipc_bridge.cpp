#include "shell/ipc_bridge.hpp"

#include "durud/diag/diag.hpp"
#include "json/text_reader.hpp"
#include "shell/gobject_ref.hpp"
#include "shell/main_thread.hpp"

namespace brindmoor::shell {
namespace {

// A call waiting for its answer. It is released on the main thread only, wherever
// its last holder lets go: a reply released unanswered is answered by WebKit itself,
// with script values of its own.
struct PendingReply {
    explicit PendingReply(WebKitScriptMessageReply* channel)
        : reply(webkit_script_message_reply_ref(channel)) {}
    ~PendingReply() { webkit_script_message_reply_unref(reply); }
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    WebKitScriptMessageReply* reply;
    std::string command;
    CommandResult result;
};

std::shared_ptr<PendingReply> pending_reply(WebKitScriptMessageReply* channel) {
    return std::shared_ptr<PendingReply>(new PendingReply(channel), [](PendingReply* pending) {
        main_thread::post([owned = std::unique_ptr<PendingReply>(pending)] {});
    });
}

void set_property(JSCValue* object, const char* name, JSCValue* value) {
    jsc_value_object_set_property(object, name, value);
    g_object_unref(value);
}

// Builds the answer in `context`, which must be WebKit's current one (see
// ReplyContext), and sends it. A result goes as its JSON text, which the page
// parses: a value built here would be walked node by node on this thread, and
// again by WebKit to hand it to the page.
void send(JSCContext* context, const PendingReply& pending) {
    GObjectRef<JSCValue> answer(jsc_value_new_object(context, nullptr, nullptr));
    if (pending.result) {
        set_property(answer.get(), "ok", jsc_value_new_boolean(context, TRUE));
        set_property(answer.get(), "json", jsc_value_new_string(context, pending.result->c_str()));
    } else {
        set_property(answer.get(), "ok", jsc_value_new_boolean(context, FALSE));
        set_property(answer.get(), "error", jsc_value_new_string(context, pending.result.error().c_str()));
    }
    webkit_script_message_reply_return_value(pending.reply, answer.get());
}

// A result that is not one JSON text fails as the command's own fault. Checked where
// the result comes from, so that the main thread only passes the text on.
CommandResult checked_json(const std::string& command, CommandResult result) {
    if (!result) return result;
    json::TextReader reader{std::string_view(*result)};
    if (reader.skip_value() && reader.finish()) return result;
    diag::diag_log("app", "command " + command + " answered text that is not JSON", false);
    return std::unexpected("The command " + command + " failed unexpectedly.");
}

// Hands an answer from any thread to the main thread, where it is sent in WebKit's
// current context; once the shell's loop has ended or the bridge is gone, the page
// is gone and the answer is dropped.
void send_on_main_thread(std::weak_ptr<ReplyContext> contexts, std::shared_ptr<PendingReply> pending) {
    main_thread::post([contexts = std::move(contexts), pending = std::move(pending)]() mutable {
        const auto current = contexts.lock();
        if (!current) return;
        current->with_current([pending = std::move(pending)](JSCContext* context) {
            if (context != nullptr) send(context, *pending);
        });
    });
}

// The call's arguments as JSON text: "{}" when the page sent none. Any JSON value
// passes; the dispatcher reads one that is not an object as an object without keys.
std::optional<std::string> arguments_json(JSCValue* args) {
    if (args == nullptr || jsc_value_is_undefined(args)) return "{}";
    GString json(jsc_value_to_json(args, 0));
    if (!json) return std::nullopt;
    return std::string(json.get());
}

}  // namespace

IpcBridge::IpcBridge(std::string window_label, const PermissionGate& gate, const CommandRegistry& registry,
                     std::map<std::string, ShellCommand, std::less<>> shell_commands)
    : window_label_(std::move(window_label)),
      gate_(gate),
      registry_(registry),
      shell_commands_(std::move(shell_commands)) {}

IpcBridge::~IpcBridge() {
    if (content_manager_) g_signal_handler_disconnect(content_manager_.get(), handler_id_);
}

void IpcBridge::attach(WebKitWebView* view, GtkWindow* window) {
    view_ = view;
    window_ = window;
    reply_context_ = std::make_shared<ReplyContext>(view);
    content_manager_ = add_ref(webkit_web_view_get_user_content_manager(view));
    webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_.get(),
                                                                           kMessageHandlerName, nullptr);
    handler_id_ = g_signal_connect(content_manager_.get(), "script-message-with-reply-received::brindmoor",
                                   G_CALLBACK(&IpcBridge::on_message), this);
}

gboolean IpcBridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer self) {
    static_cast<IpcBridge*>(self)->handle(message, reply);
    return TRUE;  // every call is answered, some of them later
}

void IpcBridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
    // Everything the call needs is read now: the message's values are not kept.
    JSCContext* context = jsc_value_get_context(message);
    reply_context_->message_arrived(context);
    auto pending = pending_reply(reply);
    GObjectRef<JSCValue> args;
    if (jsc_value_is_object(message)) {
        pending->command = string_argument(message, "cmd").value_or("");
        args.reset(jsc_value_object_get_property(message, "args"));
    }
    const char* uri = webkit_web_view_get_uri(view_);
    const std::string page_url = uri != nullptr ? uri : "";

    if (auto admitted = gate_.check({pending->command, window_label_, page_url}); !admitted) {
        diag::diag_log("app",
                       "refused " + pending->command + " from window " + window_label_ + " at " + page_url,
                       false);
        pending->result = std::unexpected(admitted.error());
        send(context, *pending);
        return;
    }
    if (const auto shell_command = shell_commands_.find(pending->command);
        shell_command != shell_commands_.end()) {
        pending->result = checked_json(pending->command, shell_command->second(ShellCall{args.get(), window_}));
        send(context, *pending);
        return;
    }
    auto args_json = arguments_json(args.get());
    if (!args_json) {
        pending->result = std::unexpected("The arguments of " + pending->command + " must be a JSON value.");
        send(context, *pending);
        return;
    }
    const bool known =
        registry_.dispatch(pending->command, std::move(*args_json),
                           [contexts = std::weak_ptr(reply_context_), pending](CommandResult result) mutable {
                               pending->result = checked_json(pending->command, std::move(result));
                               send_on_main_thread(std::move(contexts), std::move(pending));
                           });
    if (!known) {
        pending->result = std::unexpected(unknown_command_text(pending->command));
        send(context, *pending);
    }
}

}  // namespace brindmoor::shell
