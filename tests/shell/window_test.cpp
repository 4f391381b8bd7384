// Calls from the page and events to it in the real window.

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "durud/diag/diag.hpp"
#include "durud/diag/line_format.hpp"
#include "shell/late_script_page.hpp"
#include "shell/page_call.hpp"
#include "shell/reply_context.hpp"
#include "shell/window_fixture.hpp"

namespace brindmoor::shell {
namespace {

namespace asio = boost::asio;

// Answers at once when the count already matches, and otherwise when a change to the document
// makes it match. The script does not yield between the first read and observe, so no change slips
// between them. It has no time limit of its own: a count that never comes is ended by the
// fixture's guard. The text goes between single quotes, so it must hold none.
std::string wait_for_tone_count(const std::string& text) {
    return "const want = " + std::string("'") + text + "';" + R"JS(
      const read = () => document.querySelector('[data-slot="library-rail"] [data-slot="rail-count"]')?.textContent;
      if (read() === want) return want;
      return await new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          if (read() === want) { observer.disconnect(); resolve(want); }
        });
        observer.observe(document, { subtree: true, childList: true, characterData: true });
      });)JS";
}

// A library status as the core publishes it, holding `count` plain tones.
std::string library_status_json(int count) {
    std::string tones;
    for (int i = 0; i < count; ++i) {
        // The index makes each id distinct, and the name repeats the id: a count of 2 gives t0 and
        // t1.
        const std::string id = "t" + std::to_string(i);
        // The comma goes before each tone but the first, since JSON allows none after the last.
        if (i > 0) tones += ",";
        tones += R"({"id":")" + id + R"(","name":")" + id + R"(","createdAt":1760000000,"updatedAt":1760000000,)"
                 R"("payload":{"bpm":null,"loudness":null,"extraGain":null,"sigpath":[],)"
                 R"("meta":{"name":")" + id + R"(","icon":"","description":"","version":"","id":""}},)"
                 R"("ampCategory":"clean","isFavorited":false,"sourceMetaId":"","cloudId":null,)"
                 R"("cloudUpdatedAt":null,"categoryId":null})";
    }
    return R"({"tones":[)" + tones +
           R"(],"categories":[],"recents":[],"sort":"lastUpdated","lastError":null,"notice":null})";
}

// Replaces the page's event hook with a counter of deliveries.
constexpr const char* kCountEvents =
    "window.__heard = 0; window.__brindmoorEvent = () => { window.__heard += 1; }; return window.__heard;";

// The steps depend on their order. The page first shows the two tones of the command's answer,
// then the three of the emitted status. Counting deliveries comes near the end because it replaces
// the hook through which the page hears events, so a step that waits for the page to react to an
// event must come before it.
TEST_F(WindowTest, ThePageCallsCommandsAndHearsEventsFromRuntimeThreads) {
    // A default id stands for no thread, which lets the checks after the run tell a command that
    // never ran from one that ran on the wrong thread.
    std::thread::id command_thread;
    const auto main_thread = std::this_thread::get_id();
    commands.add("library_status", [&](std::string) -> asio::awaitable<CommandResult> {
        command_thread = std::this_thread::get_id();
        co_return library_status_json(2);
    });
    commands.add("library_save_tone", [](std::string args) -> asio::awaitable<CommandResult> {
        // Echoing the arguments shows the exact text that reached the handler: { name: 'Warm' } in
        // the page arrives as {"name":"Warm"}.
        co_return std::unexpected("Could not save " + args + ".");
    });
    commands.add("ui_log",
                 [](std::string) -> asio::awaitable<CommandResult> { co_return std::string("not json"); });
    std::thread::id started_thread;
    commands.add_started("durud_start_scan", [&](std::string_view) -> CommandStart {
        started_thread = std::this_thread::get_id();
        // The text null is valid JSON, so the page parses it and the step sees [true,null].
        return CommandResult(std::string("null"));
    });

    run_window(
        window_settings(),
        {
            {"page shows the command's answer", wait_for_tone_count("2"), "\"2\""},
            {"event from a runtime thread reaches the page listener",
             wait_for_tone_count("3"), "\"3\"",
             [&] {
                 // The step's preparation runs on the main thread, so the emit is posted to the
                 // runtime to come from another one. It may land before or after the script starts
                 // waiting, and the script copes with both.
                 asio::post(runtime.executor(),
                            [&] { app().events().emit("library:status", library_status_json(3)); });
             }},
            {"failing command rejects with its text", post("library_save_tone", "{ name: 'Warm' }"),
             R"([false,"Could not save {\"name\":\"Warm\"}."])"},
            {"a command answering no JSON fails", post("ui_log"),
             R"([false,"The command ui_log failed unexpectedly."])"},
            {"granted command without a handler", post("pg_status"),
             R"([false,"Command pg_status not found"])"},
            {"command outside the allow-list", post("durud_get_state"),
             R"([false,"Command durud_get_state is not allowed from this page."])"},
            {"shell command on the main thread", post("plugin:window|is_maximized"), R"([true,false])"},
            {"opener refuses files", post("plugin:opener|open_url", "{ url: 'file:///etc/passwd' }"),
             R"([false,"Not allowed to open url file:///etc/passwd"])"},
            {"arguments that are not an object reach the command", post("library_save_tone", "[1]"),
             R"([false,"Could not save [1]."])"},
            {"null arguments reach the command", post("library_save_tone", "null"),
             R"([false,"Could not save null."])"},
            {"a command started on the delivering thread answers from there", post("durud_start_scan"),
             R"([true,null])"},
            {"count deliveries", kCountEvents, "0"},
            {"an event emitted on the main thread is delivered", "return window.__heard;", "1",
             [&] { app().events().emit("pg:auth", "{}"); }},
        });
    EXPECT_NE(command_thread, std::thread::id{});
    EXPECT_NE(command_thread, main_thread) << "command bodies run on the runtime, not the GTK main thread";
    EXPECT_EQ(started_thread, main_thread) << "a started command runs on the thread that delivers the call";
}

// The page comes from the same server and the command is granted, so the label settings is the
// only thing left for the gate to refuse. The emit happens right before the reading script, the
// same order that counts one delivery in the main window, which gives the zero here its meaning.
TEST_F(WindowTest, AnotherWindowLabelIsRefusedAndHearsNoEvents) {
    // The reply alone would not show whether the handler had run before the refusal, so the
    // handler records it.
    bool called = false;
    commands.add("library_status", [&](std::string) -> asio::awaitable<CommandResult> {
        called = true;
        co_return std::string("null");
    });
    run_window(window_settings("settings"),
               {
                   {"the call is refused", post("library_status"),
                    R"([false,"Command library_status is not allowed from this page."])"},
                   {"count deliveries", kCountEvents, "0"},
                   {"events are not delivered", "return window.__heard;", "0",
                    [&] { app().events().emit("library:status", "{}"); }},
               });
    EXPECT_FALSE(called);
}

TEST_F(WindowTest, RefusedCallsWithHugeNamesLeaveOnlyCappedLogLines) {
    // A foreign page can send names of any size; the log's 20,000-line tail must not keep them.
    const std::size_t before = diag::diag_snapshot().size();
    run_window(window_settings(),
               {{"five refused calls with 4 MiB names", R"JS(
                    const name = 'n'.repeat(4 * 1024 * 1024);
                    let refused = 0;
                    for (let call = 0; call < 5; call += 1) {
                      const reply = await window.webkit.messageHandlers.brindmoor.postMessage({ cmd: name, args: {} });
                      if (!reply.ok) refused += 1;
                    }
                    return refused;)JS",
                 "5"}});

    const std::string log = diag::diag_snapshot();
    // The log is one growing text, so cutting it at the size it had earlier leaves what this test
    // added. That requires that no older lines were dropped in between.
    std::istringstream lines(log.substr(before));
    // The pattern has the length of a real time and tag, 19 characters, so a line may hold 19 plus
    // the message limit.
    const std::size_t longest_line = std::string_view("HH:MM:SS.mmm [app] ").size() + diag::kMessageByteLimit;
    std::size_t refusals = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), longest_line);
        // Other lines logged during the run are held to the length limit as well, but only the
        // refusals are counted.
        if (line.find("[app] refused nnnn") == std::string::npos) continue;
        ++refusals;
        EXPECT_TRUE(line.ends_with(diag::kTruncationMarker)) << line.substr(0, 80);
    }
    EXPECT_EQ(refusals, 5u);
    // Room for the five refusals and less than one more full line, newlines included, for whatever
    // else the run logs.
    EXPECT_LT(log.size() - before, 6 * (longest_line + 1));
}

TEST_F(WindowTest, AnswersPastTheTrustedTimeWaitForAProbeAndReachThePageWhole) {
    // Past the time the bridge trusts WebKit's script context to be the one of the last
    // message, each answer waits for a probe of the page; the calls answered meanwhile too.
    // WebKit drops that context only after 10 s without use, which this test stays
    // inside: answers built in a dropped context are guarded by the slow-catalogue test
    // of the real program (tests/e2e/browse_slow_catalogue.py), which waits past WebKit's
    // release in a sanitized build that sees WebKit's memory.
    commands.add("library_status", [](std::string) -> asio::awaitable<CommandResult> {
        // The extra second puts the answer clearly past the trusted time. A timer suspends only
        // the coroutine: two handlers sleeping in place would take both worker threads of the
        // fixture's runtime, and the quick command could not answer meanwhile.
        asio::steady_timer late(co_await asio::this_coro::executor,
                                kReplyContextTrusted + std::chrono::seconds(1));
        co_await late.async_wait(asio::use_awaitable);
        co_return std::string(R"({"late":["answer",1]})");
    });
    commands.add("pg_status",
                 [](std::string) -> asio::awaitable<CommandResult> { co_return std::string("2"); });
    // The two late calls are started without being awaited, so the quick one goes out while they
    // are pending. The returned list has a fixed order, late answers first, whichever arrives
    // first.
    run_window(window_settings(),
               {{"two late answers and a quick one", R"JS(
                    const bridge = window.webkit.messageHandlers.brindmoor;
                    const call = async (cmd) => {
                      const reply = await bridge.postMessage({ cmd, args: {} });
                      return [reply.ok, JSON.parse(reply.json)];
                    };
                    const late = [call('library_status'), call('library_status')];
                    const quick = await call('pg_status');
                    return [...await Promise.all(late), quick];)JS",
                 R"([[true,{"late":["answer",1]}],[true,{"late":["answer",1]}],[true,2]])"}});
}

TEST_F(WindowTest, ArgumentsOfCallsIntoThePageAreReleasedOnceTaken) {
    // Events carry whole library statuses: a kept argument dictionary keeps one per event.
    // The dictionary's own bytes (its values are copied into them) tell when it is freed.
    struct Bytes {
        gpointer data = nullptr;
        bool released = false;
    } bytes;
    // Runs as a step's preparation, because window() refers to a window only once run_window has
    // created it.
    const auto call_with_payload = [&] {
        GVariantDict built;
        g_variant_dict_init(&built, nullptr);
        g_variant_dict_insert(&built, "payload", "s", "[1,2,3]");
        // Sinking the floating reference makes this function the owner, and the unref below gives
        // it back.
        GVariant* serialised = g_variant_ref_sink(g_variant_dict_end(&built));
        const gsize size = g_variant_get_size(serialised);
        // The data belongs to the variant, which is released next, so the bytes are copied into a
        // block whose freeing the test can observe.
        bytes.data = g_memdup2(g_variant_get_data(serialised), size);
        g_variant_unref(serialised);
        // The free function runs when the last reference to the bytes goes, and sets the flag the
        // step waits for. It writes to a local of the test, which stays alive while run_window
        // blocks.
        GBytes* held = g_bytes_new_with_free_func(
            bytes.data, size,
            [](gpointer owner) {
                auto& freed = *static_cast<Bytes*>(owner);
                g_free(freed.data);
                freed.released = true;
            },
            &bytes);
        // TRUE tells GLib that the bytes are in normal form, which holds because GLib serialised
        // them itself.
        GVariant* arguments = g_variant_new_from_bytes(G_VARIANT_TYPE_VARDICT, held, TRUE);
        // The variant keeps its own reference to the bytes, so from here on they live exactly as
        // long as something holds on to them through it.
        g_bytes_unref(held);
        // The floating variant is passed on without a reference kept here. One kept in this
        // function would hold released at false and the step would run into the guard.
        call_in_page(window().view(), "window.__called = payload;", arguments);
    };
    // The first step waits for the release. The second reads back what the call stored, so that
    // arguments dropped without the call having run would not pass.
    run_window(window_settings(), {{"a call with an argument", "return 0;", "0", call_with_payload,
                                    [&] { return bytes.released; }},
                                   {"the call ran", "return window.__called;", R"("[1,2,3]")"}});
}

TEST_F(WindowTest, EventsThatReachAPageBeforeItsScriptsListenAreHeardOnceInOrder) {
    // The page's script loads only once the shell has kept both events in the document.
    const LateScriptPage late_page(2);
    auto started = adapters::FrontEndServer::start(late_page.resolver(), 0);
    ASSERT_TRUE(started.has_value()) << started.error().detail;
    // Takes the place of the server from SetUp. The new one has another port, so page_url is
    // rebuilt, and both must happen before run_window, which builds the gate from the current
    // port.
    server = std::move(*started);
    page_url = "http://localhost:" + std::to_string(server->port()) + "/index.html";
    // Has to be set before run_window, which follows the page's loads only if it finds a callback
    // here.
    on_page_load = [this](PageLoad load) {
        // The callback comes for several steps of one load. Emitting at a single one sends each
        // event once per load, so a second amp in the view would mean a repeated delivery.
        if (load != PageLoad::committed) return;
        app().events().emit("durud:connection-phase", R"("scanning")");
        app().events().emit("durud:device-discovered", R"({"id":"AA:01","displayName":"Durud 40","rssi":-60})");
    };
    // The script polls every 10 ms, since the page builds its view only after its late script has
    // loaded. The answer has one entry per amp button, so [true] means exactly one, bearing the
    // device's name. The null after it is the page's list of held events, no longer there;
    // undefined inside an array is also written as null.
    run_window(window_settings(),
               {{"the Durud view shows the scan and its amp once", R"JS(
                    const shown = async (find) => {
                      while (find().length === 0) await new Promise((resolve) => setTimeout(resolve, 10));
                      return find();
                    };
                    const durud = await shown(() => document.querySelectorAll('[data-slot=sidebar-menu-button][data-view=amp]'));
                    durud[0].click();
                    const amps = await shown(() => document.querySelectorAll('[data-slot=scanning-card] > button:not([data-slot=button])'));
                    return [[...amps].map((amp) => amp.innerText.includes('Durud 40')), window.__brindmoorHeldEvents];)JS",
                 "[[true],null]"}});
    // The server is a member of the fixture and would outlive late_page, a local of this test.
    server.reset();  // before the page's files go
}

}  // namespace
}  // namespace brindmoor::shell
