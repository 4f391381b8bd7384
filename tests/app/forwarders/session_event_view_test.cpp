/*
 * Pins down the page event name, the JSON payload and the optional log line that
 * session_event_view gives for session events. A table sends single events through one shared
 * check. Two further tests cover a reported tone and a state report, whose expected payloads take
 * the tone's JSON from the serializer instead of spelling it out.
 */
#include "app/forwarders/session_event_view.hpp"

#include <gtest/gtest.h>

#include "durud/codec/tone_json_writer.hpp"
#include "library/library_fakes.hpp"

namespace brindmoor::app {
namespace {

namespace event = durud::session_event;
namespace transfer = durud::transfer;

// The payload is JSON text, so a plain string includes its own quotes and an absent value is the
// word null. A log_line of nullopt means that nothing is logged, which is not the same as an empty
// line.
struct ViewCase {
    durud::SessionEvent event;
    std::string name;
    std::string payload;
    std::optional<std::string> log_line;
};

class SessionEventViews : public ::testing::TestWithParam<ViewCase> {};

TEST_P(SessionEventViews, GiveThePageEventAndTheLogLine) {
    const SessionEventView view = session_event_view(GetParam().event);
    EXPECT_EQ(view.event, GetParam().name);
    EXPECT_EQ(view.payload, GetParam().payload);
    EXPECT_EQ(view.log_line, GetParam().log_line);
}

// The cases show where page and log differ. A phase is "waitingForAmp" for the page but
// WaitingForAmp in the log, and an absent Bluetooth issue is null for one and None for the other.
// The quotes in a device name are escaped in both. A queued transfer's "q" appears only in the
// log, while the tone id and isUnlandedSend appear only in the payload; that flag is true for
// queued and awaitingPresetAck, and false for refreshing and idle.
INSTANTIATE_TEST_SUITE_P(
    Events, SessionEventViews,
    ::testing::Values(
        ViewCase{event::DeviceDiscovered{"C4:DE:E2:10:20:30", "Durud \"40\"", -67}, "durud:device-discovered",
                 R"({"id":"C4:DE:E2:10:20:30","displayName":"Durud \"40\"","rssi":-67})",
                 R"(discovered id=C4:DE:E2:10:20:30 name="Durud \"40\"" rssi=-67)"},
        ViewCase{event::ConnectionPhase{durud::ConnectionPhase::WaitingForAmp}, "durud:connection-phase",
                 R"("waitingForAmp")", "phase=WaitingForAmp"},
        ViewCase{event::ConnectionPhase{durud::ConnectionPhase::Connecting}, "durud:connection-phase",
                 R"("connecting")", "phase=Connecting"},
        ViewCase{event::AmpContact{}, "durud:amp-contact", "null", "amp contact"},
        ViewCase{event::FirmwareVersion{"1.10.8.1"}, "durud:firmware-version", R"("1.10.8.1")", std::nullopt},
        ViewCase{event::ConnectionError{"Bluetooth is not available"}, "durud:connection-error",
                 R"("Bluetooth is not available")", "connection error: Bluetooth is not available"},
        ViewCase{event::BluetoothIssue{std::nullopt}, "durud:bluetooth-issue", "null",
                 "bluetooth issue=None"},
        ViewCase{event::BluetoothIssue{durud::BluetoothIssue::PoweredOff}, "durud:bluetooth-issue",
                 R"("poweredOff")", "bluetooth issue=Some(PoweredOff)"},
        ViewCase{event::BluetoothIssue{durud::BluetoothIssue::Unauthorized}, "durud:bluetooth-issue",
                 R"("unauthorized")", "bluetooth issue=Some(Unauthorized)"},
        ViewCase{event::ToneTransfer{transfer::Queued{"q"}, "t-1"}, "durud:tone-transfer",
                 R"({"state":"queued","toneId":"t-1","isUnlandedSend":true})", "tone transfer=queued(q)"},
        ViewCase{event::ToneTransfer{transfer::Refreshing{}, "t-1"}, "durud:tone-transfer",
                 R"({"state":"refreshing","toneId":"t-1","isUnlandedSend":false})",
                 "tone transfer=refreshing"},
        ViewCase{event::ToneTransfer{transfer::Idle{}, std::nullopt}, "durud:tone-transfer",
                 R"({"state":"idle","toneId":null,"isUnlandedSend":false})", "tone transfer=idle"},
        ViewCase{event::ToneTransfer{transfer::AwaitingPresetAck{}, std::nullopt}, "durud:tone-transfer",
                 R"({"state":"awaitingPresetAck","toneId":null,"isUnlandedSend":true})",
                 "tone transfer=awaiting_preset_ack"}));

TEST(SessionEventView, AReportedToneIsItsJsonWithoutALogLine) {
    const auto tone = library::testing::tone_with_amp("Twin");
    std::string json;
    // Comparing with the serializer's own output checks that the tone is passed on as it is, with
    // no object wrapped around it, and not how its fields are written.
    durud::serialize_tone_payload(tone, json);
    const SessionEventView view = session_event_view(event::ToneReported{tone});
    EXPECT_EQ(view.event, "durud:tone-reported");
    EXPECT_EQ(view.payload, json);
    EXPECT_EQ(view.log_line, std::nullopt);
}

TEST(SessionEventView, AStateReportIsOnePageEventOfTheEventsItCatchesUpWithAndNoLogLine) {
    const auto tone = library::testing::tone_with_amp("Twin");
    auto shown = tone;
    // The changed name makes the two tones' JSON differ, so a report that mixed up the reported
    // tone and the shown tone would fail the comparison.
    shown.meta.name = "Edited";
    std::string tone_json;
    std::string shown_json;
    durud::serialize_tone_payload(tone, tone_json);
    durud::serialize_tone_payload(shown, shown_json);
    // Several of these events, such as the phase and the device, have a log line when sent alone.
    // Inside a report they must not produce one.
    const event::StateReport report{{event::ConnectionPhase{durud::ConnectionPhase::Connected},
                                     event::DeviceDiscovered{"AA", "Durud 40 BLE", -50},
                                     event::AmpName{"Durud 40 BLE"}, event::AmpContact{}, event::ToneReported{tone},
                                     event::ShownTone{shown}, event::ToneTransfer{transfer::Sending{"t"}, "t"}}};

    const SessionEventView view = session_event_view(report);
    EXPECT_EQ(view.event, "durud:state-report");
    // The payload is an array in the report's order, and each entry pairs an event's page name
    // with the payload it would have alone. That payload is nested as a JSON value, not as quoted
    // text, so the phase is "connected" without escaped quotes and the tones are objects. The tone
    // JSON is joined in between raw string pieces, which is why the closing brace and comma follow
    // it separately.
    EXPECT_EQ(view.payload, R"([{"event":"durud:connection-phase","payload":"connected"},)"
                            R"({"event":"durud:device-discovered","payload":{"id":"AA","displayName":"Durud 40 BLE","rssi":-50}},)"
                            R"({"event":"durud:amp-name","payload":"Durud 40 BLE"},)"
                            R"({"event":"durud:amp-contact","payload":null},)"
                            R"({"event":"durud:tone-reported","payload":)" + tone_json + "},"
                            R"({"event":"durud:shown-tone","payload":)" + shown_json + "},"
                            R"({"event":"durud:tone-transfer","payload":{"state":"sending","toneId":"t","isUnlandedSend":true}}])");
    EXPECT_EQ(view.log_line, std::nullopt);
}

}  // namespace
}  // namespace brindmoor::app
