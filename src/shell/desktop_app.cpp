#include "shell/desktop_app.hpp"

#include <glib-unix.h>

#include <algorithm>
#include <csignal>

#include "durud/diag/diag.hpp"
#include "shell/gobject_ref.hpp"
#include "shell/main_thread.hpp"
#include "shell/web_process_recovery.hpp"
#include "shell/window_plugin.hpp"

namespace brindmoor::shell {
namespace {

bool has_scheme(const std::string& link, const std::vector<std::string>& schemes) {
    return std::ranges::any_of(schemes,
                               [&](const std::string& scheme) { return link.starts_with(scheme + ":"); });
}

}  // namespace

DesktopApp::DesktopApp(AppConfig config, PermissionGate gate, CommandRegistry& registry,
                       WebViewOptions view_options)
    : config_(std::move(config)),
      gate_(std::move(gate)),
      registry_(registry),
      view_options_(view_options),
      events_(std::make_unique<WebViewEventEmitter>(gate_)) {
    plugins_.push_back(window_plugin());
}

DesktopApp::~DesktopApp() {
    for (const guint watch : signal_watches_) g_source_remove(watch);
    main_window_.reset();
    if (application_ != nullptr) g_object_unref(application_);
}

void DesktopApp::add_plugin(Plugin plugin) {
    plugins_.push_back(std::move(plugin));
}

int DesktopApp::run(int argc, char** argv, AppHooks hooks) {
    hooks_ = std::move(hooks);
    application_ = gtk_application_new(config_.identifier.c_str(), G_APPLICATION_HANDLES_OPEN);
    g_set_application_name(config_.product_name.c_str());
    g_signal_connect(application_, "startup", G_CALLBACK(&DesktopApp::on_startup), this);
    g_signal_connect(application_, "activate", G_CALLBACK(&DesktopApp::on_activate), this);
    g_signal_connect(application_, "open", G_CALLBACK(&DesktopApp::on_open), this);
    g_signal_connect(application_, "shutdown", G_CALLBACK(&DesktopApp::on_shutdown), this);
    main_thread::open();
    const int status = g_application_run(G_APPLICATION(application_), argc, argv);
    // A start that only handed its links on never shut a loop down.
    main_thread::close();
    return status != 0 ? status : exit_status_;
}

// Only the first instance starts up: a later start forwards its links and ends.
void DesktopApp::on_startup(GApplication* application, gpointer self) {
    auto& app = *static_cast<DesktopApp*>(self);
    g_application_hold(application);  // released once set-up has decided
    app.watch_termination_signals();
    if (app.view_options_.controlled_by_automation) app.allow_automation();
    for (auto& plugin : app.plugins_) {
        if (!plugin.start) continue;
        if (auto started = plugin.start(); !started) {
            app.startup_failure_ = started.error();
            return;
        }
    }
}

// A session logging out (SIGTERM) or Ctrl+C (SIGINT) ends the program as closing its
// window does. The watches stay until the application goes, so a signal during the exit's
// wait for the amp cannot cut that short.
void DesktopApp::watch_termination_signals() {
    for (const int signal : {SIGTERM, SIGINT}) {
        signal_watches_.push_back(g_unix_signal_add(signal, &DesktopApp::on_termination_signal, this));
    }
}

gboolean DesktopApp::on_termination_signal(gpointer self) {
    auto& app = *static_cast<DesktopApp*>(self);
    diag::diag_log("app", "ending on a termination signal", true);
    app.begin_exit();
    g_application_quit(G_APPLICATION(app.application_));
    return G_SOURCE_CONTINUE;
}

// Test builds: a WebDriver session drives the main window itself.
void DesktopApp::allow_automation() {
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                         g_signal_connect(session, "create-web-view",
                                          G_CALLBACK(&DesktopApp::on_automation_view), self);
                     }),
                     this);
}

// The one view a session may drive: the main window's. A session can start before
// that window exists (set-up not run yet, or a window made after set-up), and a null
// answer would end it, so the window is waited for. A session that asks again (a new
// window) is refused: the program has one window.
WebKitWebView* DesktopApp::on_automation_view(WebKitAutomationSession* session, gpointer self) {
    static constexpr const char* handed_out = "brindmoor-view-handed-out";
    auto& app = *static_cast<DesktopApp*>(self);
    if (g_object_get_data(G_OBJECT(session), handed_out) != nullptr) {
        diag::diag_log("app", "automation asked for a second view; refused", false);
        return nullptr;
    }
    app.ensure_ready();
    while (!app.main_window_ && !app.ending_) g_main_context_iteration(nullptr, TRUE);
    if (!app.main_window_) return nullptr;
    g_object_set_data(G_OBJECT(session), handed_out, GINT_TO_POINTER(1));
    return app.main_window_->view();
}

void DesktopApp::on_activate(GApplication*, gpointer self) {
    auto& app = *static_cast<DesktopApp*>(self);
    app.ensure_ready();
    if (app.main_window_) gtk_window_present(app.main_window_->window());
}

void DesktopApp::on_open(GApplication*, GFile** files, gint count, const gchar*, gpointer self) {
    auto& app = *static_cast<DesktopApp*>(self);
    std::vector<std::string> links;
    for (gint i = 0; i < count; ++i) {
        GString uri(g_file_get_uri(files[i]));
        if (uri && has_scheme(uri.get(), app.config_.link_schemes)) links.emplace_back(uri.get());
    }
    app.handle_links(std::move(links));
}

void DesktopApp::handle_links(std::vector<std::string> links) {
    if (ready_ && !links.empty()) {
        diag::diag_log("app",
                       "received " + std::to_string(links.size()) + (links.size() == 1 ? " link" : " links") +
                           " from another start",
                       true);
    }
    if (auto to_page = links_.arrive(std::move(links)); !to_page.empty()) {
        events_->emit(kLinksOpenedEvent, json_string_array(to_page));
    }
    ensure_ready();
    if (main_window_) gtk_window_present(main_window_->window());
}

void DesktopApp::ensure_ready() {
    if (ready_) return;
    ready_ = true;
    g_application_release(G_APPLICATION(application_));
    if (startup_failure_) {
        fail(*startup_failure_);
        return;
    }
    if (auto prepared = hooks_.setup(*this); !prepared) {
        diag::diag_log("app", "Failed to setup app: " + prepared.error(), true);
        fail("Brindmoor could not start: " + prepared.error());
        return;
    }
    if (hooks_.on_run_event) hooks_.on_run_event(*this, RunEvent::ready);
}

void DesktopApp::on_shutdown(GApplication*, gpointer self) {
    auto& app = *static_cast<DesktopApp*>(self);
    // However the loop came to end, the exit's first steps are taken.
    app.begin_exit();
    main_thread::close();
    if (app.hooks_.on_run_event) app.hooks_.on_run_event(app, RunEvent::exit);
}

gboolean DesktopApp::on_close_request(GtkWindow*, gpointer self) {
    static_cast<DesktopApp*>(self)->begin_exit();
    return FALSE;  // never prevents the exit
}

void DesktopApp::begin_exit() {
    if (ending_) return;
    ending_ = true;
    if (hooks_.on_run_event) hooks_.on_run_event(*this, RunEvent::exit_requested);
}

std::vector<std::string> DesktopApp::page_scripts() const {
    std::vector<std::string> scripts;
    for (const auto& plugin : plugins_)
        scripts.insert(scripts.end(), plugin.page_scripts.begin(), plugin.page_scripts.end());
    return scripts;
}

std::vector<std::string> DesktopApp::plugin_names() const {
    std::vector<std::string> names;
    for (const auto& plugin : plugins_) names.push_back(plugin.name);
    return names;
}

std::map<std::string, ShellCommand, std::less<>> DesktopApp::shell_commands() const {
    std::map<std::string, ShellCommand, std::less<>> commands;
    for (const auto& plugin : plugins_) commands.insert(plugin.commands.begin(), plugin.commands.end());
    return commands;
}

std::expected<MainWindow*, std::string> DesktopApp::create_main_window(const WindowSettings& settings) {
    if (main_window_)
        return std::unexpected(std::string("a window labelled ") + main_window_->label() + " exists");
    auto bridge = std::make_unique<IpcBridge>(settings.label, gate_, registry_, shell_commands());
    main_window_ = std::make_unique<MainWindow>(application_, settings, view_options_, page_scripts(),
                                                std::move(bridge), gate_);
    g_signal_connect(main_window_->window(), "close-request", G_CALLBACK(&DesktopApp::on_close_request),
                     this);
    // With no page left to show it, the window can only say so and end.
    reload_when_web_process_ends(main_window_->view(), [this] {
        fail("The Brindmoor window stopped working and could not be restored. Please start Brindmoor again.");
    });
    events_->attach(main_window_->view(), settings.label);
    for (const auto& plugin : plugins_) {
        if (plugin.attach_view) plugin.attach_view(main_window_->view());
    }
    return main_window_.get();
}

void DesktopApp::fail(const std::string& message) {
    exit_status_ = 1;
    // The amp is let go and the port freed now: the program cannot go on, whenever
    // the dialog is closed.
    begin_exit();
    GtkWindow* parent = main_window_ ? main_window_->window() : nullptr;
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE,
                                               "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), config_.product_name.c_str());
    gtk_window_set_application(GTK_WINDOW(dialog), application_);
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* shown, int, gpointer application) {
                         gtk_window_destroy(GTK_WINDOW(shown));
                         g_application_quit(G_APPLICATION(application));
                     }),
                     application_);
    gtk_window_present(GTK_WINDOW(dialog));
    diag::diag_log("app", "error shown: " + message, true);
}

void DesktopApp::request_exit(int status) {
    exit_status_ = status;
    begin_exit();
    g_application_quit(G_APPLICATION(application_));
}

void DesktopApp::request_restart() {
    restart_requested_ = true;
    request_exit(0);
}

}  // namespace brindmoor::shell
