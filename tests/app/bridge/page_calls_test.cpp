// Commands called from the page through the real bridge: the call order the page
// made reaches the amp session, and a library save in progress never stalls the
// window's main loop.

#include <glib.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/commands/command_areas.hpp"
#include "app/commands/dispatcher.hpp"
#include "app/bridge/held_store.hpp"
#include "app/commands/tone_json.hpp"
#include "durud/session/session_handle.hpp"
#include "library/library_controller.hpp"
#include "library/library_fakes.hpp"
#include "shell/state_registry.hpp"
#include "shell/window_fixture.hpp"

namespace brindmoor::app {
namespace {

using shell::PageStep;

// Used by the page script and by the expectations, so both count the same calls.
constexpr int kParameterCalls = 200;

// The page's calls made one after another without awaiting any; answers how many
// answered null.
const std::string kUnawaitedParameterCalls = R"JS(
  const bridge = window.webkit.messageHandlers.brindmoor;
  const replies = [];
  for (let i = 0; i < )JS" + std::to_string(kParameterCalls) + R"JS(; i += 1) {
    replies.push(bridge.postMessage({ cmd: 'durud_send_parameter',
                                      args: { dspId: 'fx' + i, index: i % 8, value: i / 4 } }));
  }
  const answered = await Promise.all(replies);
  return answered.filter((reply) => reply.ok && reply.json === 'null').length;)JS";

// Puts the real commands on top of states the test can look into: amp commands end in queue,
// library commands in a controller that saves through HeldStore. No session drains the queue, so
// the records wait there in the order they were sent.
class PageCalls : public shell::WindowTest {
  protected:
    PageCalls() {
        // This dispatcher is a local that ends with the constructor, while the commands added
        // through it are called later by the page, so they must not rely on it still being there.
        commands::Dispatcher dispatcher(commands, states, runtime.blocking());
        commands::add_amp_commands(dispatcher);
        commands::add_snapshot_commands(dispatcher);
        commands::add_library_commands(dispatcher);
        // Only the sender moves into the handle. The receiver stays in queue.second, where
        // posted_parameters reads it.
        states.manage(std::make_shared<durud::SessionHandle>(
            std::move(queue.first), runtime::Broadcast<durud::SessionEvent>::create(durud::kSessionEventCapacity)));
        // The fixture keeps its own pointer, so a test sees the same controller the commands work
        // on.
        states.manage(library);
    }

    // A held save must not outlive the test, or the runtime could never stop.
    void TearDown() override { store->release(); }

    // The dspId of every SendParameter posted so far, oldest first.
    std::vector<std::string> posted_parameters() {
        std::vector<std::string> dsp_ids;
        // Reading takes the records out, so a second call gives only newer ones, and records of
        // other kinds are dropped on the way.
        while (auto command = queue.second.try_receive()) {
            if (const auto* edit = std::get_if<durud::command::SendParameter>(&*command)) {
                dsp_ids.push_back(edit->dsp_id);
            }
        }
        return dsp_ids;
    }

    shell::StateRegistry states;
    std::pair<durud::CommandSender, durud::CommandReceiver> queue =
        runtime::UnboundedQueue<durud::SessionCommand>::create();
    // Must stay declared before library, whose initializer uses it.
    std::shared_ptr<testing::HeldStore> store = std::make_shared<testing::HeldStore>();
    std::shared_ptr<library::LibraryController> library =
        library::new_library_controller(store, std::make_shared<library::testing::ManualClock>(),
                                        std::make_shared<library::testing::CountingIds>());
};

TEST_F(PageCalls, UnawaitedAmpEditsReachTheSessionInCallOrder) {
    // The script returns its count of null answers, compared as the text 200.
    run_window(window_settings(), {{"every call answers null", kUnawaitedParameterCalls,
                                    std::to_string(kParameterCalls)}});
    std::vector<std::string> expected;
    // The dspId alone tells the calls apart, from fx0 to fx199, since the index repeats after
    // every eight calls.
    for (int i = 0; i < kParameterCalls; ++i) expected.push_back("fx" + std::to_string(i));
    EXPECT_EQ(posted_parameters(), expected);
}

// Fires on the window's main loop while the save is still held, then lets it finish.
struct HeldSaveProbe {
    // Both are references, so the store and the library must outlive the timeout.
    testing::HeldStore& store;
    const library::LibraryController& library;
    bool fired = false;
    bool save_was_held = false;
    bool recent_was_pending = false;

    // GLib takes a plain function pointer and hands the probe back as untyped data, hence a static
    // function and the cast.
    static gboolean on_timeout(gpointer self) {
        auto& probe = *static_cast<HeldSaveProbe*>(self);
        probe.fired = true;
        // All the readings come before release(), which would let the save end, clear the waiting
        // flag and allow add_recent to fill the list.
        probe.save_was_held = probe.store.save_waiting();
        // Read on the main loop while the save holds the library's lock, so it must not wait for
        // that lock: the release below would then come too late and the save would run into its 20
        // s limit.
        probe.recent_was_pending = probe.library.current_status()->recents.empty();
        probe.store.release();
        // Removes the source, so the probe fires once.
        return G_SOURCE_REMOVE;
    }
};

TEST_F(PageCalls, ASaveInProgressLeavesTheMainLoopRunningAndAddRecentWaitsForIt) {
    // Joined into the scripts without quotes, where the JSON text reads as an object literal.
    const std::string tone = commands::testing::tone_json();
    HeldSaveProbe probe{.store = *store, .library = *library};
    // The first step returns without awaiting its call, and its last callback reports when the
    // save is waiting inside the store, so the second step meets a save in progress. The promises
    // are kept on window because a later step has to await them. The timeout is added only in the
    // third step, after add_recent has been handed over.
    run_window(
        window_settings(),
        {
            {"a save starts and is held",
             "window.__save = window.webkit.messageHandlers.brindmoor.postMessage({ cmd: 'library_save_tone', "
             "args: { name: 'Warm', payload: " + tone + ", sourceMetaId: '' } }); return 0;",
             "0", [&] { store->hold(); }, [&] { return store->save_waiting(); }},
            // The bridge hands calls over in order, so once the second call answers,
            // add_recent has been handed to its command.
            {"add_recent is called while the save is held",
             "const bridge = window.webkit.messageHandlers.brindmoor;"
             "window.__recent = bridge.postMessage({ cmd: 'library_add_recent', "
             "args: { tone: { name: 'Played', payload: " + tone + ", cloudToneId: null } } });"
             "const next = await bridge.postMessage({ cmd: 'debug_controls_available', args: {} });"
             "return JSON.parse(next.json);",
             "false"},
            {"add_recent answers once a main-loop timeout lets the save go",
             "const recent = await window.__recent; const saved = await window.__save;"
             "return [recent.ok, JSON.parse(recent.json), saved.ok, JSON.parse(saved.json).name];",
             R"([true,null,true,"Warm"])", [&] { g_timeout_add(50, &HeldSaveProbe::on_timeout, &probe); }},
            {"the recent tone is in the library",
             "const status = await window.webkit.messageHandlers.brindmoor.postMessage({ cmd: 'library_status', "
             "args: {} }); return JSON.parse(status.json).recents.map((recent) => recent.name);",
             R"(["Played"])"},
        });
    // Set only when a save waited the full 20 s, that is, when the timeout did not get to run in
    // time.
    EXPECT_FALSE(store->outwaited()) << "the main loop stalled while the save was held";
    EXPECT_TRUE(probe.fired);
    EXPECT_TRUE(probe.save_was_held) << "the timeout fired after the save had finished";
    EXPECT_TRUE(probe.recent_was_pending) << "add_recent finished while the save held the library";
}

}  // namespace
}  // namespace brindmoor::app
