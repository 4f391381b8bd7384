#pragma once

// The script context that answers to the page are built in.
//
// WebKit reads every answer in its one shared script context, whichever context
// the answer's values were made in, and it drops that context after 10 s without
// use and makes a new one when next needed. An answer built in an older context
// is then read across two JavaScriptCore machines, which corrupts both: the
// program dies when WebKit later drops the newer one. So an answer is built in
// the context WebKit holds when it is sent: the one of the latest message while
// that was recent, otherwise the one a probe of the page comes back in, since
// WebKit makes a script's result in its shared context too.
//
// Main thread only: answers on their way hold it weakly, and once the bridge has
// let go of it they are dropped.

#include <webkit/webkit.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "shell/gobject_ref.hpp"

namespace brindmoor::shell {

// How long after WebKit last used its context it surely still holds it: well
// inside WebKit's 10 s, so that a late timer or a slow step cannot matter.
inline constexpr std::chrono::seconds kReplyContextTrusted{5};

// Builds and sends one answer in `context`; null when no context can be had
// because the page is gone, and the answer is then dropped.
using ReplySender = std::move_only_function<void(JSCContext* context)>;

class ReplyContext : public std::enable_shared_from_this<ReplyContext> {
  public:
    explicit ReplyContext(WebKitWebView* view);
    ~ReplyContext();
    ReplyContext(const ReplyContext&) = delete;
    ReplyContext& operator=(const ReplyContext&) = delete;

    // A message came in `context`: WebKit's shared context as of now.
    void message_arrived(JSCContext* context);

    // Runs `send` with WebKit's current context: at once while it is known,
    // otherwise once a probe of the page has answered.
    void with_current(ReplySender send);

  private:
    void used(JSCContext* context);
    void probe();
    static void on_probed(GObject* view, GAsyncResult* result, gpointer data);
    void run_waiting(JSCContext* context);

    GWeakRef view_;
    GObjectRef<JSCContext> context_;
    std::chrono::steady_clock::time_point last_use_;
    std::vector<ReplySender> waiting_;
    GObjectRef<GCancellable> probing_;  // set while a probe is out
};

}  // namespace brindmoor::shell
