#pragma once

// The real window under Xvfb: the embedded page served by the real server, the
// program's plug-ins, the bridge, the gate and the event emitter, driven by
// scripts run in the page one after another.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapters/web_server/front_end_server.hpp"
#include "runtime/runtime.hpp"
#include "shell/desktop_app.hpp"
#include "shell/page_load.hpp"

namespace brindmoor::shell {

// A script run in the page and the JSON of the value it must answer. When the
// step has a condition, the next step waits until it holds (the window's guard
// time bounds the wait).
struct PageStep {
    std::string name;
    std::string body;
    std::string expected_json;
    std::function<void()> before = {};
    std::function<bool()> until = {};
};

// Whether the diagnostic log holds a line ending in the message.
bool logged(const std::string& message);

// A script that calls a command through the bridge and answers [ok, value or error].
std::string post(const std::string& command, const std::string& args_js = "{}");

class WindowTest : public testing::Test {
  protected:
    runtime::Runtime runtime{runtime::RuntimeOptions{.worker_threads = 2, .blocking_threads = 1}};
    CommandRegistry commands{runtime.executor()};
    std::unique_ptr<adapters::FrontEndServer> server;
    std::string page_url;
    std::vector<std::string> failures;
    // What went to the system's handler, in order (the opener stands in for it).
    std::vector<std::string> opened_urls;
    // Every load the window started, by URL in order.
    std::vector<std::string> started_loads;
    // Called at each step of each page load, from the window's first load on.
    std::function<void(PageLoad)> on_page_load;

    void SetUp() override;

    PermissionGate gate_for_server() const;

    // The main window as the program opens it, on the test's server.
    WindowSettings window_settings(std::string label = "main") const;

    // Opens the window with the program's plug-ins, waits for the page, runs
    // the steps in order and closes the application.
    void run_window(const WindowSettings& settings, std::vector<PageStep> steps);

    DesktopApp& app() { return *app_; }
    MainWindow& window() { return *window_; }

  private:
    static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean on_guard(gpointer self);
    static void on_step_done(GObject* view, GAsyncResult* result, gpointer self);
    static gboolean on_wait(gpointer self);
    void run_next();
    void finish();

    DesktopApp* app_ = nullptr;
    MainWindow* window_ = nullptr;
    std::vector<PageStep> steps_;
    std::size_t next_ = 0;
    bool started_ = false;
    guint guard_ = 0;
};

}  // namespace brindmoor::shell
