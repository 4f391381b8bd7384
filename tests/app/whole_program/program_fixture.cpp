/*
 * Runs the desktop program inside the test process against a simulated amp, and measures how it
 * exits. The fixture's constructor redirects the data folders and sets up the fake Bluetooth
 * before a program is built. Driving then chains main-loop callbacks: page loaded, Bluetooth up,
 * the test's drive, the ending. Once the loop has returned, run_program probes the port, waits for
 * the amp, records the state and only then stops the program.
 */
#include "app/whole_program/program_fixture.hpp"

#include <cstdlib>
#include <expected>
#include <memory>
#include <optional>
#include <stdexcept>

#include "adapters/web_server/front_end_assets.hpp"
#include "adapters/web_server/front_end_server.hpp"
#include "app/app_context.hpp"
#include "app/front_end_plugin.hpp"
#include "app/program.hpp"
#include "durud/diag/diag.hpp"
#include "durud/session/tone_fixtures.hpp"
#include "shell/desktop_app.hpp"

namespace brindmoor::app::testing {
namespace {

// mkdtemp replaces the X's in pattern in place, so the path is read from it afterwards. Each
// variable gets a subfolder of its own name, overriding values already set, so that the program
// keeps out of the user's real folders.
std::filesystem::path fresh_folder() {
    char pattern[] = "/tmp/brindmoor-program-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a folder for the program");
    const std::filesystem::path folder = pattern;
    for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const auto sub = folder / name;
        std::filesystem::create_directory(sub);
        setenv(name, sub.c_str(), 1);
    }
    return folder;
}

std::string add_amp(brindmoor::testing::FakeBluez& bluez) {
    // The adapter comes first because the amp is added under its name.
    bluez.add_adapter("hci0");
    return bluez.add_amp("hci0", kAmpAddress, "Durud 40", {"0000ffc0-0000-1000-8000-00805f9b34fb"});
}

// The added newline ties the match to the end of a line, so "issue=None" does not match a line
// where more text follows.
bool logged_line_ending(const std::string& text) {
    return diag::diag_snapshot().find(text + "\n") != std::string::npos;
}

WebKitWebView* main_view() {
    GList* windows = gtk_application_get_windows(GTK_APPLICATION(g_application_get_default()));
    if (windows == nullptr) return nullptr;
    return WEBKIT_WEB_VIEW(gtk_window_get_child(GTK_WINDOW(windows->data)));
}

// What runs once the page has loaded: the test's drive, then the exit request. A page
// that never loads ends the program too, as a failure rather than a hung test.
struct Driving {
    // These three references point at objects that must outlive the main loop, since the callbacks
    // use them through self.
    shell::DesktopApp& app;
    const std::function<void(PageScripts&)>& drive;
    const Ending& end;
    // Keeps a later load, such as a reload, from running the drive again.
    bool started = false;
    // Zero means that no timer is pending.
    guint load_deadline = 0;

    // Needs the main window to exist, so it is called from the callback given to program.run and
    // not before.
    void watch_the_load() {
        g_signal_connect(main_view(), "load-changed", G_CALLBACK(&Driving::on_load), this);
        load_deadline =
            g_timeout_add_once(std::chrono::milliseconds(kPageDeadline).count(), &Driving::give_up, this);
    }

    // Removes the deadline if it has not passed; nothing of this may run after the loop.
    void forget_the_deadline() {
        if (load_deadline != 0) g_source_remove(load_deadline);
        load_deadline = 0;
    }

    static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        auto& driving = *static_cast<Driving*>(self);
        if (event != WEBKIT_LOAD_FINISHED || driving.started) return;
        driving.started = true;
        driving.forget_the_deadline();
        // The drive turns the main loop itself, so it starts from an idle callback, after this
        // signal handler has returned.
        g_idle_add_once(&Driving::run, self);
    }

    static void give_up(gpointer self) {
        auto& driving = *static_cast<Driving*>(self);
        // A once-only timer removes itself after firing. Clearing the id keeps forget_the_deadline
        // from removing a source that is gone.
        driving.load_deadline = 0;
        ADD_FAILURE() << "the page did not load in time";
        driving.app.request_exit(0);
    }

    static void run(gpointer self) {
        auto& driving = *static_cast<Driving*>(self);
        PageScripts page(main_view());
        if (PageScripts::wait_until([] { return logged_line_ending("bluetooth issue=None"); })) {
            driving.drive(page);
        } else {
            ADD_FAILURE() << "Bluetooth did not come up";
        }
        // Reached after a failure too, since without it the main loop would go on running.
        driving.end(driving.app);
    }
};

// Tries to start a real server on the program's own port. The result is a temporary, so the trial
// server does not outlive the call.
bool front_end_port_free() {
    auto resolver =
        std::make_shared<const adapters::AssetResolver>(adapters::front_end_assets(), std::nullopt);
    return adapters::FrontEndServer::start(resolver, kFrontEndPort).has_value();
}

}  // namespace

void request_exit(shell::DesktopApp& app) {
    app.request_exit(0);
}

// Members are built in the order they are declared: the folders are set first, and the fake BlueZ
// exists before the amp is added to it.
ProgramFixture::ProgramFixture()
    : folder(fresh_folder()), device(add_amp(bluez)), amp(bluez, device, durud::testing::clean_tone()) {}

ProgramFixture::~ProgramFixture() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

ProgramExit ProgramFixture::run_program(const std::function<void(PageScripts&)>& drive, const Ending& end) {
    // The program as main builds it and tears it down; the set-up is the program's own.
    Program program(build_app_context(), shell::WebViewOptions{});
    Driving driving{.app = program.desktop(), .drive = drive, .end = end, .started = false};
    const int status = program.run(0, nullptr, [&driving](shell::DesktopApp&) { driving.watch_the_load(); });
    // The loop may end before the page has loaded, leaving a timer that points at this local
    // object.
    driving.forget_the_deadline();
    // The window's teardown is the toolkit's; the exit path's own wait starts here.
    const auto loop_ended = std::chrono::steady_clock::now();
    // Probed before the wait for the amp, because the question is whether the port is free during
    // that wait. The probe's time counts in took.
    const bool port_free = front_end_port_free();
    program.wait_for_amp();
    // Fields are filled in the order written, so the time is taken before the bus is queried. All
    // of them are read before stop, which could change the link.
    const ProgramExit left{.took = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - loop_ended),
                           .disconnect_calls = bluez.method_calls(device, "Disconnect"),
                           .link_up = bluez.connected(device),
                           .port_free = port_free,
                           .status = status};
    program.stop();
    return left;
}

}  // namespace brindmoor::app::testing
