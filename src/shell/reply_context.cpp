/*
 * Keeps hold of the script context WebKit last used and runs answers in it. While that use is
 * recent an answer goes out at once; otherwise it waits in a queue while one probe script fetches
 * the current context. The probe's result, or its failure, empties the queue.
 */
#include "shell/reply_context.hpp"

#include "durud/diag/diag.hpp"

namespace brindmoor::shell {
namespace {

// Any script will do: WebKit makes its result in the shared context.
constexpr const char* kProbeScript = "return null;";

// A use 4 s ago still counts; at exactly 5 s a probe is needed.
bool still_trusted(std::chrono::steady_clock::time_point last_use) {
    return std::chrono::steady_clock::now() - last_use < kReplyContextTrusted;
}

}  // namespace

ReplyContext::ReplyContext(WebKitWebView* view) {
    g_weak_ref_init(&view_, view);
}

ReplyContext::~ReplyContext() {
    // The cancelled probe still calls on_probed, which finds its weak pointer expired and only
    // cleans up.
    if (probing_) g_cancellable_cancel(probing_.get());
    g_weak_ref_clear(&view_);
}

void ReplyContext::message_arrived(JSCContext* context) {
    used(context);
}

void ReplyContext::used(JSCContext* context) {
    if (context_.get() != context) context_ = add_ref(context);
    last_use_ = std::chrono::steady_clock::now();
}

void ReplyContext::with_current(ReplySender send) {
    // While a probe is out, new answers queue even if a message has just refreshed the context, so
    // they do not overtake those waiting.
    if (context_ && !probing_ && still_trusted(last_use_)) {
        JSCContext* context = context_.get();
        send(context);
        // Reading the answer was a use of WebKit's context.
        used(context);
        return;
    }
    waiting_.push_back(std::move(send));
    if (!probing_) probe();
}

void ReplyContext::probe() {
    auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(&view_));
    if (view == nullptr) {
        run_waiting(nullptr);
        return;
    }
    probing_.reset(g_cancellable_new());
    // The callback may come after this object is gone, so it gets a heap-held weak pointer, which
    // on_probed takes over and deletes.
    webkit_web_view_call_async_javascript_function(view, kProbeScript, -1, nullptr, nullptr, nullptr,
                                                   probing_.get(), &ReplyContext::on_probed,
                                                   new std::weak_ptr<ReplyContext>(weak_from_this()));
    g_object_unref(view);
}

void ReplyContext::on_probed(GObject* view, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<std::weak_ptr<ReplyContext>> owner(static_cast<std::weak_ptr<ReplyContext>*>(data));
    GError* error = nullptr;
    GObjectRef<JSCValue> value(
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
    const auto self = owner->lock();
    if (!self) {
        g_clear_error(&error);
        return;
    }
    // Cleared before the senders run, so that one asking for a context again can start a new
    // probe.
    self->probing_.reset();
    if (!value) {
        // The page is gone (or going): what waited for it has no one to reach.
        diag::diag_log("app",
                       std::string("answers dropped: the page did not answer: ") +
                           (error != nullptr ? error->message : "no value"),
                       false);
        g_clear_error(&error);
        self->run_waiting(nullptr);
        return;
    }
    self->used(jsc_value_get_context(value.get()));
    self->run_waiting(self->context_.get());
}

void ReplyContext::run_waiting(JSCContext* context) {
    // A sender may call with_current and add to waiting_, which would upset a loop over that same
    // vector; the queue is therefore moved out first.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& send : waiting) send(context);
    if (context != nullptr) used(context);
}

}  // namespace brindmoor::shell
