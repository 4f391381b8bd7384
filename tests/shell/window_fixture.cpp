/*
 * Opens the application's window on a local front-end server and runs a list of page scripts in it
 * one after another. run_window blocks in the main loop; the first finished load calls run_next,
 * which launches a script, and on_step_done checks its answer and moves on, by way of on_wait when
 * the step has a condition. next_ is the step in progress, and failures collects texts that are
 * reported once the loop has ended. SetUp has to start the server first, because the page's
 * address and the gate use its port.
 */
#include "shell/window_fixture.hpp"

#include <unistd.h>

#include "adapters/web_server/front_end_assets.hpp"
#include "durud/diag/diag.hpp"
#include "shell/opener_scope.hpp"
#include "shell/page_loads.hpp"
#include "shell/program_plugins.hpp"

namespace brindmoor::shell {

// Both arguments are pasted in as they stand: the command goes between single quotes, so it must
// hold none, and args_js is a JavaScript expression. A successful reply carries JSON text, which
// is parsed here so that steps compare values.
std::string post(const std::string& command, const std::string& args_js) {
    return "const reply = await window.webkit.messageHandlers.brindmoor.postMessage({ cmd: '" + command +
           "', args: " + args_js + " }); return [reply.ok, reply.ok ? JSON.parse(reply.json) : reply.error];";
}

bool logged(const std::string& message) {
    // The newline ties the match to the end of a line, so a message that only begins a longer text
    // does not count.
    return diag::diag_snapshot().find(message + "\n") != std::string::npos;
}

void WindowTest::SetUp() {
    auto resolver =
        std::make_shared<const adapters::AssetResolver>(adapters::front_end_assets(), "default-src 'self'");
    // Port 0 lets the system pick a free port, which is read back below for the page's address.
    auto started = adapters::FrontEndServer::start(resolver, 0);
    ASSERT_TRUE(started.has_value()) << started.error().detail;
    server = std::move(*started);
    page_url = "http://localhost:" + std::to_string(server->port()) + "/index.html";
}

// Grants the commands to the label main and to this server's origin only. The port is read at the
// time of the call, so a test that swaps the server must do it before run_window.
PermissionGate WindowTest::gate_for_server() const {
    std::vector<std::string> granted(application_commands().begin(), application_commands().end());
    granted.insert(granted.end(), granted_shell_commands().begin(), granted_shell_commands().end());
    return PermissionGate(std::move(granted), {"main"}, {UrlOrigin{"http", "localhost", server->port()}});
}

WindowSettings WindowTest::window_settings(std::string label) const {
    return WindowSettings{.label = std::move(label),
                          .url = page_url,
                          .title = "Brindmoor",
                          .width = 980,
                          .height = 720,
                          .min_width = 760,
                          .min_height = 560,
                          .frameless = true};
}

void WindowTest::run_window(const WindowSettings& settings, std::vector<PageStep> steps) {
    AppConfig config = build_app_config();
    // The process id gives test processes that run side by side different identifiers.
    config.identifier = "com.brindmoor.tests.window" + std::to_string(getpid());
    const WebViewOptions options{
        .open_url = [this](const std::string& url) -> std::expected<void, std::string> {
            // A refused address returns here, so opened_urls holds only what the check let
            // through.
            if (auto allowed = check_openable(url); !allowed) return allowed;
            opened_urls.push_back(url);
            return {};
        }};
    DesktopApp app(config, gate_for_server(), commands, options);
    // The test's server already runs; the program's own starts with its plug-in.
    add_program_plugins(app, Plugin{.name = "localhost", .page_scripts = {}, .commands = {}, .start = {}});
    app_ = &app;
    steps_ = std::move(steps);
    const int status = app.run(0, nullptr,
                               {.setup = [&](DesktopApp& desktop) -> std::expected<void, std::string> {
                                    auto window = desktop.create_main_window(settings);
                                    if (!window) return std::unexpected(window.error());
                                    window_ = *window;
                                    g_signal_connect(window_->view(), "load-changed",
                                                     G_CALLBACK(&WindowTest::on_load), this);
                                    if (on_page_load) follow_page_loads(window_->view(), on_page_load);
                                    // One guard of 60 seconds covers the whole run, not each step.
                                    // Its id is kept so that finish can remove it; zero means none
                                    // is pending.
                                    guard_ = g_timeout_add_seconds(60, &WindowTest::on_guard, this);
                                    return {};
                                },
                                .on_run_event = {}});
    EXPECT_EQ(status, 0);
    for (const auto& failure : failures) ADD_FAILURE() << failure;
    // A step with a wrong answer still advances next_, so this fails only when the run ended
    // early, as after a timeout.
    EXPECT_EQ(next_, steps_.size()) << "not every step ran";
}

void WindowTest::on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto& test = *static_cast<WindowTest*>(self);
    if (event == WEBKIT_LOAD_STARTED) test.started_loads.emplace_back(webkit_web_view_get_uri(view));
    // Only the first finished load starts the steps. A later load, such as a reload, would
    // otherwise start a second chain of scripts over the same next_.
    if (event == WEBKIT_LOAD_FINISHED && !test.started_) {
        test.started_ = true;
        test.run_next();
    }
}

gboolean WindowTest::on_guard(gpointer self) {
    auto& test = *static_cast<WindowTest*>(self);
    test.failures.push_back("timed out at step " + std::to_string(test.next_));
    // Returning G_SOURCE_REMOVE already drops this source, so the id is cleared first to keep
    // finish from removing it again. The zero also tells a pending on_wait to stop.
    test.guard_ = 0;
    test.finish();
    return G_SOURCE_REMOVE;
}

void WindowTest::run_next() {
    if (next_ == steps_.size()) {
        finish();
        return;
    }
    const PageStep& step = steps_[next_];
    if (step.before) step.before();
    webkit_web_view_call_async_javascript_function(window_->view(), step.body.c_str(), -1, nullptr, nullptr,
                                                   nullptr, nullptr, &WindowTest::on_step_done, this);
}

void WindowTest::on_step_done(GObject* view, GAsyncResult* result, gpointer self) {
    auto& test = *static_cast<WindowTest*>(self);
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    const PageStep& step = test.steps_[test.next_];
    // A null value means the script threw or could not run. That is recorded and the later steps
    // still run.
    if (value == nullptr) {
        test.failures.push_back(step.name + ": script failed: " + (error ? error->message : "?"));
        g_clear_error(&error);
    } else {
        // Indent 0 gives compact JSON, and the comparison is by text, so expected_json must have
        // no extra spaces and the same key order.
        char* json = jsc_value_to_json(value, 0);
        const std::string answer = json != nullptr ? json : "undefined";
        if (answer != step.expected_json) {
            test.failures.push_back(step.name + ": answered " + answer + ", expected " + step.expected_json);
        }
        g_free(json);
        g_object_unref(value);
    }
    // The condition is polled from the main loop, because blocking here would hold up the very
    // events it may be waiting for. next_ stays on this step meanwhile.
    if (step.until && !step.until()) {
        g_timeout_add(10, &WindowTest::on_wait, self);
        return;
    }
    ++test.next_;
    test.run_next();
}

gboolean WindowTest::on_wait(gpointer self) {
    auto& test = *static_cast<WindowTest*>(self);
    if (test.guard_ == 0) return G_SOURCE_REMOVE;  // timed out meanwhile
    if (!test.steps_[test.next_].until()) return G_SOURCE_CONTINUE;
    ++test.next_;
    test.run_next();
    return G_SOURCE_REMOVE;
}

// Reached after the last step or from the guard. Quitting makes app.run return, and run_window
// then reports the failures.
void WindowTest::finish() {
    if (guard_ != 0) g_source_remove(guard_);
    guard_ = 0;
    g_application_quit(G_APPLICATION(g_application_get_default()));
}

}  // namespace brindmoor::shell
