#pragma once

// Page → core calls. The page posts {cmd, args} to the "brindmoor" message
// handler and gets a promise of {ok: true, json} (the result's JSON text) or
// {ok: false, error}. Every
// call passes the permission gate first; shell commands answer on the main
// thread, application commands are handed to the runtime and answered from
// there, so the main thread never waits on core work.

#include <webkit/webkit.h>

#include <map>
#include <memory>
#include <string>

#include "shell/command_registry.hpp"
#include "shell/gobject_ref.hpp"
#include "shell/permissions.hpp"
#include "shell/plugin.hpp"
#include "shell/reply_context.hpp"

namespace brindmoor::shell {

inline constexpr const char* kMessageHandlerName = "brindmoor";

class IpcBridge {
  public:
    IpcBridge(std::string window_label, const PermissionGate& gate, const CommandRegistry& registry,
              std::map<std::string, ShellCommand, std::less<>> shell_commands);
    ~IpcBridge();
    IpcBridge(const IpcBridge&) = delete;
    IpcBridge& operator=(const IpcBridge&) = delete;

    // Starts answering the messages of the view's page. Main thread.
    void attach(WebKitWebView* view, GtkWindow* window);

  private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer self);
    void handle(JSCValue* message, WebKitScriptMessageReply* reply);

    std::string window_label_;
    const PermissionGate& gate_;
    const CommandRegistry& registry_;
    std::map<std::string, ShellCommand, std::less<>> shell_commands_;
    WebKitWebView* view_ = nullptr;
    std::shared_ptr<ReplyContext> reply_context_;
    GtkWindow* window_ = nullptr;
    GObjectRef<WebKitUserContentManager> content_manager_;
    gulong handler_id_ = 0;
};

}  // namespace brindmoor::shell
