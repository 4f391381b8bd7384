#pragma once

// The desktop application: one GTK application per user (a second start hands
// its links to the running one and ends), its plug-ins in registration order,
// the main window, the state registry and the run events of its life.

#include <gtk/gtk.h>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_config.hpp"
#include "shell/command_registry.hpp"
#include "shell/link_inbox.hpp"
#include "shell/main_window.hpp"
#include "shell/permissions.hpp"
#include "shell/plugin.hpp"
#include "shell/state_registry.hpp"
#include "shell/webview_event_emitter.hpp"

namespace brindmoor::shell {

enum class RunEvent {
    ready,           // set-up has run and the loop is about to handle events
    exit_requested,  // the exit begins (the window is closing, the page asked to exit, the
                     // window gave up, or a termination signal came); sent once
    exit,            // the loop is ending
};

class DesktopApp;

struct AppHooks {
    // Runs once on the main thread when the application is ready; an error
    // stops the program.
    std::function<std::expected<void, std::string>(DesktopApp&)> setup;
    std::function<void(DesktopApp&, RunEvent)> on_run_event;
};

// Event carrying links that reached the running program after it started.
inline constexpr std::string_view kLinksOpenedEvent = "deep-link:opened";

class DesktopApp {
  public:
    DesktopApp(AppConfig config, PermissionGate gate, CommandRegistry& registry, WebViewOptions view_options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Registers a plug-in; their page scripts run in registration order.
    void add_plugin(Plugin plugin);

    // Runs the event loop until the application ends; answers the exit status.
    int run(int argc, char** argv, AppHooks hooks);

    // Main thread, during or after set-up.
    std::expected<MainWindow*, std::string> create_main_window(const WindowSettings& settings);

    // Begins the exit and shows the message in an error dialog; closing the dialog
    // ends the program with status 1. Main thread.
    void fail(const std::string& message);

    const AppConfig& config() const { return config_; }
    const WebViewOptions& view_options() const { return view_options_; }
    // The plug-ins' names in registration order.
    std::vector<std::string> plugin_names() const;
    StateRegistry& state() { return state_; }
    EventEmitter& events() { return *events_; }
    const CommandRegistry& commands() const { return registry_; }

    // The page reads the program's links ("brindmoor://…"): those it was started
    // with and those that came while the page was loading, none the page before it
    // read. Main thread.
    std::vector<std::string> links_for_page() { return links_.read_by_page(); }
    // A step in the life of the main window's page: links wait for a page that
    // replaced the one that read them. Main thread.
    void follow_page(PageLoad step) { links_.follow(step); }

    // Ask the loop to end with that status; with a restart the program starts
    // itself again once it has ended.
    void request_exit(int status);
    void request_restart();
    bool restart_requested() const { return restart_requested_; }

  private:
    static void on_startup(GApplication*, gpointer self);
    static void on_activate(GApplication*, gpointer self);
    static void on_open(GApplication*, GFile** files, gint count, const gchar* hint, gpointer self);
    static void on_shutdown(GApplication*, gpointer self);
    static gboolean on_close_request(GtkWindow*, gpointer self);
    static gboolean on_termination_signal(gpointer self);
    static WebKitWebView* on_automation_view(WebKitAutomationSession* session, gpointer self);

    void allow_automation();
    void watch_termination_signals();
    // Tells the run-event hook, once, that the exit begins.
    void begin_exit();
    void handle_links(std::vector<std::string> links);
    void ensure_ready();
    std::vector<std::string> page_scripts() const;
    std::map<std::string, ShellCommand, std::less<>> shell_commands() const;

    AppConfig config_;
    PermissionGate gate_;
    CommandRegistry& registry_;
    WebViewOptions view_options_;
    std::vector<Plugin> plugins_;
    StateRegistry state_;
    std::unique_ptr<WebViewEventEmitter> events_;
    std::unique_ptr<MainWindow> main_window_;
    AppHooks hooks_;
    GtkApplication* application_ = nullptr;
    LinkInbox links_;
    std::optional<std::string> startup_failure_;
    bool ready_ = false;
    // Set once the exit has begun: no window will appear any more.
    bool ending_ = false;
    std::vector<guint> signal_watches_;
    bool restart_requested_ = false;
    int exit_status_ = 0;
};

}  // namespace brindmoor::shell
