// The whole program in this process: the real set-up, the page driving the amp and
// the library through the real bridge, Bluetooth from the fake BlueZ with a
// simulated amp behind it, and the exit path leaving the amp free.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>

#include "app/amp_exit.hpp"
#include "app/whole_program/program_fixture.hpp"
#include "durud/codec/tone_json_writer.hpp"
#include "durud/session/tone_fixtures.hpp"
#include "support/eventually.hpp"

namespace brindmoor::app::testing {
namespace {

using namespace std::chrono_literals;

const std::string kAmpId = std::string("'") + kAmpAddress + "'";

// The simulated amp starts out holding a tone named "Clean".
std::string tone_text(const std::string& name) {
    durud::DurudTonePayload tone = durud::testing::clean_tone();
    tone.meta.name = name;
    std::string out;
    durud::serialize_tone_payload(tone, out);
    return out;
}

// Records the page's events, scans, and connects to the amp the scan found. Stops at
// the first step that fails: each later one would only wait out its whole deadline.
void scan_and_connect(PageScripts& page) {
    ASSERT_EQ(page.run(kRecordEvents), "true");
    ASSERT_EQ(page.run(call("durud_start_scan")), "[true,null]");
    ASSERT_EQ(page.run(heard("durud:device-discovered", "() => true",
                             "(amp) => [amp.id, amp.displayName, amp.rssi]")),
              R"([")" + std::string(kAmpAddress) + R"(","Durud 40",-79])");
    ASSERT_EQ(page.run(call("durud_connect", "{ deviceId: " + kAmpId + " }")), "[true,null]");
    ASSERT_EQ(page.run(heard("durud:connection-phase", "(phase) => phase === 'connected'")), "\"connected\"");
}

// Saves a tone; answers [ok, its name, whether a library:status holding it arrived].
std::string save_and_hear_the_status(const std::string& tone) {
    return R"JS(
      const reply = await window.webkit.messageHandlers.brindmoor.postMessage(
          { cmd: 'library_save_tone', args: { name: 'Kept', payload: )JS" +
           tone + R"JS(, sourceMetaId: '' } });
      const saved = JSON.parse(reply.json);
      const holds = (status) => status.tones.some((tone) => tone.id === saved.id);
      while (!window.__heard.some((event) => event.name === 'library:status' && holds(event.payload))) {
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
      return [reply.ok, saved.name, true];)JS";
}

TEST_F(ProgramFixture, ThePageScansConnectsSendsAToneAndSavesOne) {
    const ProgramExit left = run_program([&](PageScripts& page) {
        scan_and_connect(page);
        if (HasFatalFailure()) return;
        EXPECT_EQ(page.run("return window.__heard.filter((event) => event.name === 'durud:connection-phase')"
                           ".map((event) => event.payload);"),
                  R"(["scanning","connecting","connected"])");
        EXPECT_EQ(page.run(heard("durud:firmware-version")), "\"1.10.8.1\"");
        EXPECT_EQ(page.run(heard("durud:tone-reported", "() => true", "(tone) => tone.meta.name")),
                  "\"Clean\"");

        EXPECT_EQ(
            page.run(call("durud_send_tone", "{ payload: " + tone_text("Sent Lead") + ", name: 'Sent' }")),
            "[true,null]");
        EXPECT_EQ(page.run(save_and_hear_the_status(tone_text("Kept Lead"))), R"([true,"Kept",true])");
        // The link drops a while after the amp is told to go, as over the air.
        bluez.delay_disconnects(device, 300ms);
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(left.status, 0);
    EXPECT_GE(left.disconnect_calls, 1u);
    EXPECT_FALSE(left.link_up) << "the exit path returned before the link was down";
    EXPECT_EQ(amp.with_amp([](auto& simulated) { return simulated.tone().meta.name; }), "Sent Lead")
        << "the amp holds the tone the page sent";
}

TEST_F(ProgramFixture, TheExitPathGivesUpWaitingWhenTheLinkNeverDrops) {
    const ProgramExit left = run_program([&](PageScripts& page) {
        scan_and_connect(page);
        if (HasFatalFailure()) return;
        bluez.delay_disconnects(device, std::nullopt);
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(left.status, 0);
    EXPECT_GE(left.disconnect_calls, 1u);
    EXPECT_TRUE(left.link_up);
    EXPECT_LT(left.took, kExitDisconnectLimit + 500ms);
    EXPECT_TRUE(left.port_free) << "a start during the exit's wait for the amp would be refused";
}

TEST_F(ProgramFixture, ALinkThatDropsOnlyAfterTheExitWaitReachesNothingOfTheProgram) {
    const ProgramExit left = run_program([&](PageScripts& page) {
        scan_and_connect(page);
        if (HasFatalFailure()) return;
        bluez.delay_disconnects(device, kExitDisconnectLimit + 500ms);
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(left.status, 0);
    EXPECT_TRUE(left.link_up);
    // The drop's signal comes now, to a bus connection the program closed as it ended.
    EXPECT_TRUE(brindmoor::testing::eventually([&] { return !bluez.connected(device); }));
}

// As the window does when its page's process keeps ending; then the person closes the
// dialog that says so.
void give_up_and_close_the_dialog(shell::DesktopApp& app) {
    app.fail("The window gave up.");
    GList* windows = gtk_application_get_windows(GTK_APPLICATION(g_application_get_default()));
    for (GList* window = windows; window != nullptr; window = window->next) {
        if (GTK_IS_MESSAGE_DIALOG(window->data)) {
            gtk_dialog_response(GTK_DIALOG(window->data), GTK_RESPONSE_CLOSE);
            return;
        }
    }
    ADD_FAILURE() << "no dialog says the window gave up";
    app.request_exit(1);
}

TEST_F(ProgramFixture, TheWindowGivingUpLetsTheAmpGoAsEveryExitDoes) {
    const ProgramExit left = run_program(scan_and_connect, give_up_and_close_the_dialog);
    if (HasFatalFailure()) return;
    EXPECT_EQ(left.status, 1);
    EXPECT_GE(left.disconnect_calls, 1u);
    EXPECT_FALSE(left.link_up) << "the give-up ended the program with the amp still taken";
}

// A desktop session logging out; Ctrl+C takes the same way (the program's own tests).
TEST_F(ProgramFixture, TheTerminationSignalEndsTheProgramAsClosingItsWindowDoes) {
    const ProgramExit left = run_program(scan_and_connect, [](shell::DesktopApp&) { std::raise(SIGTERM); });
    if (HasFatalFailure()) return;
    EXPECT_EQ(left.status, 0);
    EXPECT_GE(left.disconnect_calls, 1u);
    EXPECT_FALSE(left.link_up);
    EXPECT_TRUE(left.port_free);
}

}  // namespace
}  // namespace brindmoor::app::testing
