/*
 * Runs one evening's use of an amp through the session, from saved amp to reconnect, against a
 * simulated amp that shares the harness's transport. Each step sends commands or changes the amp's
 * link, lets the session run or moves its clock on, then takes the events and compares them as
 * short texts. The steps build on each other: the tone sent in the second is the one edited in the
 * third and reported again after the link returns.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "session_harness.hpp"
#include "support/amp/simulated_amp.hpp"
#include "tone_fixtures.hpp"

namespace brindmoor::durud::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;

// The events of one step, by kind: "phase:4", "contact", "firmware:1.10.8.1",
// "tone:Clean", "error:...", "transfer:sending(t1)".
std::vector<std::string> kinds(const std::vector<SessionEvent>& events) {
    // Events of a kind not tested for here add nothing to the list, so even an exact ElementsAre
    // says nothing about them.
    std::vector<std::string> named;
    for (const auto& event : events) {
        if (const auto* phase = std::get_if<session_event::ConnectionPhase>(&event))
            named.push_back("phase:" + std::to_string(static_cast<int>(phase->phase)));
        if (std::holds_alternative<session_event::AmpContact>(event)) named.emplace_back("contact");
        if (const auto* firmware = std::get_if<session_event::FirmwareVersion>(&event))
            named.push_back("firmware:" + firmware->version);
        if (const auto* tone = std::get_if<session_event::ToneReported>(&event)) named.push_back("tone:" + tone->tone.meta.name);
        if (const auto* error = std::get_if<session_event::ConnectionError>(&event)) named.push_back("error:" + error->message);
        if (const auto* transfer = std::get_if<session_event::ToneTransfer>(&event))
            named.push_back("transfer:" + transfer_text(transfer->state));
    }
    return named;
}

TEST(SimulatedAmpScenario, AFullEveningWithTheAmp) {
    SessionHarness session;
    // The amp is saved before the session starts, and the transport is told that connecting to a
    // saved amp succeeds, which the reconnect at the end relies on.
    session.save_amp("amp-1", "Durud 40");
    session.transport->connect_saved_result = true;
    SimulatedAmp amp(*session.transport, clean_tone("start"));
    session.start();
    EXPECT_THAT(kinds(session.take_events()), ElementsAre("phase:2"));

    // Connect and read the current tone.
    session.send(command::Connect{"amp-1"});
    amp.come_online();
    session.run();
    EXPECT_THAT(kinds(session.take_events()),
                ElementsAre("phase:3", "contact", "phase:4", "firmware:1.10.8.1", "tone:Clean"));

    // Send a tone.
    auto [reply, receiver] = runtime::OneShot<ToneSendResult>::create();
    session.send(command::SendTone{three_chunk_tone("t3"), "Lead", std::move(reply)});
    session.advance(1s);
    ASSERT_TRUE(receiver.try_receive().has_value());
    // Idle comes twice: once when the send is done, and again when the refresh that follows it has
    // brought the tone back.
    EXPECT_THAT(kinds(session.take_events()),
                ElementsAre("transfer:sending(t3)", "transfer:awaiting_preset_ack", "transfer:awaiting_tone_payload",
                            "transfer:idle", "transfer:refreshing", "tone:Lead", "transfer:idle"));
    EXPECT_EQ(amp.tone().meta.name, "Lead");

    // Change a parameter, toggle and swap an effect.
    session.send(command::SendParameter{"Booster", 0, 0.8f});
    session.send(command::ToggleEffect{"Booster", false});
    session.send(command::SwapEffect{"Booster", "DelayMW", std::nullopt});
    session.advance(1s);
    // The parameter was set to 0.8 first, so reading 0.5 shows that the swap did not carry the
    // edit over.
    EXPECT_FLOAT_EQ(amp.tone().sigpath[0].params[0].value, 0.5f) << "the swap reset the slot's values";
    EXPECT_EQ(amp.tone().sigpath[0].dspId, "DelayMono");
    EXPECT_THAT(kinds(session.take_events()), Contains("tone:Lead")) << "acknowledgements refresh the tone";

    // Lose the link and reconnect to the saved amp.
    amp.drop_link();
    session.run();
    EXPECT_THAT(kinds(session.take_events()), ElementsAre("phase:0"));
    // The session retries by itself once time passes; no command is sent here.
    session.advance(2s);
    EXPECT_THAT(session.transport->calls(), Contains("connect_saved:amp-1"));
    amp.come_online();
    session.run();
    EXPECT_THAT(kinds(session.take_events()),
                ElementsAre("phase:2", "phase:3", "contact", "phase:4", "firmware:1.10.8.1", "tone:Lead"));
}

}  // namespace
}  // namespace brindmoor::durud::testing
