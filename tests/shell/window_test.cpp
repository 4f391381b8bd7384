// The real window under Xvfb: the embedded page served by the real server, the
// bridge, the gate and the event emitter, driven by scripts run in the page.

#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/asio/post.hpp>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adapters/web_server/front_end_assets.hpp"
#include "adapters/web_server/front_end_server.hpp"
#include "runtime/runtime.hpp"
#include "shell/app_plugins.hpp"
#include "shell/desktop_app.hpp"
#include "shell/opener_plugin.hpp"

namespace brindmoor::shell {
namespace {

namespace asio = boost::asio;

// A script run in the page and the JSON of the value it must answer.
struct PageStep {
    std::string name;
    std::string body;
    std::string expected_json;
    std::function<void()> before = {};
};

std::string wait_for_summary(const std::string& text) {
    return "const want = " + std::string("'") + text + "';" + R"JS(
      const read = () => document.querySelector('[data-slot="library-summary"]')?.textContent;
      if (read() === want) return want;
      return await new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          if (read() === want) { observer.disconnect(); resolve(want); }
        });
        observer.observe(document, { subtree: true, childList: true, characterData: true });
      });)JS";
}

// Replaces the page's event hook with a counter of deliveries.
constexpr const char* kCountEvents =
    "window.__heard = 0; window.__brindmoorEvent = () => { window.__heard += 1; }; return window.__heard;";

std::string post(const std::string& command, const std::string& args_js = "{}") {
    return "const reply = await window.webkit.messageHandlers.brindmoor.postMessage({ cmd: '" + command +
           "', args: " + args_js + " }); return [reply.ok, reply.ok ? reply.value : reply.error];";
}

class WindowTest : public testing::Test {
  protected:
    runtime::Runtime runtime{runtime::RuntimeOptions{.worker_threads = 2, .blocking_threads = 1}};
    CommandRegistry commands{runtime.executor()};
    std::unique_ptr<adapters::FrontEndServer> server;
    std::string page_url;
    std::vector<std::string> failures;

    void SetUp() override {
        auto resolver = std::make_shared<const adapters::AssetResolver>(adapters::front_end_assets(),
                                                                        "default-src 'self'");
        auto started = adapters::FrontEndServer::start(resolver, 0);
        ASSERT_TRUE(started.has_value()) << started.error();
        server = std::move(*started);
        page_url = "http://localhost:" + std::to_string(server->port()) + "/index.html";
    }

    PermissionGate gate_for_server() const {
        std::vector<std::string> granted(application_commands().begin(), application_commands().end());
        granted.insert(granted.end(), granted_shell_commands().begin(), granted_shell_commands().end());
        return PermissionGate(std::move(granted), {"main"}, {UrlOrigin{"http", "localhost", server->port()}});
    }

    // Opens the window with the given label, waits for the page, runs the steps
    // in order and closes the application.
    void run_window(const std::string& label, std::vector<PageStep> steps) {
        AppConfig config = build_app_config();
        config.identifier = "com.brindmoor.tests.window" + std::to_string(getpid());
        DesktopApp app(config, gate_for_server(), commands, WebViewOptions{});
        app.add_plugin(opener_plugin());
        app.add_plugin(process_plugin(app));
        app_ = &app;
        steps_ = std::move(steps);
        const int status = app.run(
            0, nullptr,
            {.setup = [&](DesktopApp& desktop) -> std::expected<void, std::string> {
                 auto window = desktop.create_main_window(WindowSettings{.label = label,
                                                                         .url = page_url,
                                                                         .title = "Brindmoor",
                                                                         .width = 980,
                                                                         .height = 720,
                                                                         .min_width = 760,
                                                                         .min_height = 560,
                                                                         .frameless = true});
                 if (!window) return std::unexpected(window.error());
                 window_ = *window;
                 g_signal_connect(window_->view(), "load-changed", G_CALLBACK(&WindowTest::on_load), this);
                 guard_ = g_timeout_add_seconds(60, &WindowTest::on_guard, this);
                 return {};
             },
             .on_run_event = {}});
        EXPECT_EQ(status, 0);
        for (const auto& failure : failures) ADD_FAILURE() << failure;
        EXPECT_EQ(next_, steps_.size()) << "not every step ran";
    }

    DesktopApp& app() { return *app_; }

  private:
    static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        auto& test = *static_cast<WindowTest*>(self);
        if (event == WEBKIT_LOAD_FINISHED && !test.started_) {
            test.started_ = true;
            test.run_next();
        }
    }

    static gboolean on_guard(gpointer self) {
        auto& test = *static_cast<WindowTest*>(self);
        test.failures.push_back("timed out at step " + std::to_string(test.next_));
        test.guard_ = 0;
        test.finish();
        return G_SOURCE_REMOVE;
    }

    void run_next() {
        if (next_ == steps_.size()) {
            finish();
            return;
        }
        const PageStep& step = steps_[next_];
        if (step.before) step.before();
        webkit_web_view_call_async_javascript_function(window_->view(), step.body.c_str(), -1, nullptr,
                                                       nullptr, nullptr, nullptr, &WindowTest::on_step_done,
                                                       this);
    }

    static void on_step_done(GObject* view, GAsyncResult* result, gpointer self) {
        auto& test = *static_cast<WindowTest*>(self);
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
        const PageStep& step = test.steps_[test.next_];
        if (value == nullptr) {
            test.failures.push_back(step.name + ": script failed: " + (error ? error->message : "?"));
            g_clear_error(&error);
        } else {
            char* json = jsc_value_to_json(value, 0);
            const std::string answer = json != nullptr ? json : "undefined";
            if (answer != step.expected_json) {
                test.failures.push_back(step.name + ": answered " + answer + ", expected " +
                                        step.expected_json);
            }
            g_free(json);
            g_object_unref(value);
        }
        ++test.next_;
        test.run_next();
    }

    void finish() {
        if (guard_ != 0) g_source_remove(guard_);
        guard_ = 0;
        g_application_quit(G_APPLICATION(g_application_get_default()));
    }

    DesktopApp* app_ = nullptr;
    MainWindow* window_ = nullptr;
    std::vector<PageStep> steps_;
    std::size_t next_ = 0;
    bool started_ = false;
    guint guard_ = 0;
};

TEST_F(WindowTest, ThePageCallsCommandsAndHearsEventsFromRuntimeThreads) {
    std::thread::id command_thread;
    const auto main_thread = std::this_thread::get_id();
    commands.add("library_status", [&](std::string) -> asio::awaitable<CommandResult> {
        command_thread = std::this_thread::get_id();
        co_return std::string(R"({"tones":[{},{}],"categories":[]})");
    });
    commands.add("library_save_tone", [](std::string args) -> asio::awaitable<CommandResult> {
        co_return std::unexpected("Could not save " + args + ".");
    });
    commands.add("ui_log",
                 [](std::string) -> asio::awaitable<CommandResult> { co_return std::string("not json"); });

    run_window(
        "main",
        {
            {"page shows the command's answer", wait_for_summary("Your library holds 2 tones."),
             "\"Your library holds 2 tones.\""},
            {"event from a runtime thread reaches the page listener",
             wait_for_summary("Your library holds 3 tones."), "\"Your library holds 3 tones.\"",
             [&] {
                 asio::post(runtime.executor(),
                            [&] { app().events().emit("library:status", R"({"tones":[{},{},{}]})"); });
             }},
            {"failing command rejects with its text", post("library_save_tone", "{ name: 'Warm' }"),
             R"([false,"Could not save {\"name\":\"Warm\"}."])"},
            {"a command answering no JSON fails", post("ui_log"),
             R"([false,"The command ui_log failed unexpectedly."])"},
            {"granted command without a handler", post("pg_status"),
             R"([false,"Command pg_status not found."])"},
            {"command outside the allow-list", post("durud_get_state"),
             R"([false,"Command durud_get_state is not allowed from this page."])"},
            {"shell command on the main thread", post("plugin:window|is_maximized"), R"([true,false])"},
            {"opener refuses files", post("plugin:opener|open_url", "{ url: 'file:///etc/passwd' }"),
             R"([false,"Not allowed to open url file:///etc/passwd"])"},
            {"arguments must be an object", post("library_status", "[1]"),
             R"([false,"The arguments of library_status must be one JSON object."])"},
            {"count deliveries", kCountEvents, "0"},
            {"an event emitted on the main thread is delivered", "return window.__heard;", "1",
             [&] { app().events().emit("pg:auth", "{}"); }},
        });
    EXPECT_NE(command_thread, std::thread::id{});
    EXPECT_NE(command_thread, main_thread) << "command bodies run on the runtime, not the GTK main thread";
}

TEST_F(WindowTest, AnotherWindowLabelIsRefusedAndHearsNoEvents) {
    bool called = false;
    commands.add("library_status", [&](std::string) -> asio::awaitable<CommandResult> {
        called = true;
        co_return std::string("null");
    });
    run_window("settings", {
                               {"the call is refused", post("library_status"),
                                R"([false,"Command library_status is not allowed from this page."])"},
                               {"count deliveries", kCountEvents, "0"},
                               {"events are not delivered", "return window.__heard;", "0",
                                [&] { app().events().emit("library:status", "{}"); }},
                           });
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace brindmoor::shell
