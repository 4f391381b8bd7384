#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "durud/codec/framing.hpp"
#include "session_harness.hpp"
#include "support/amp/simulated_amp.hpp"

namespace brindmoor::durud::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kEach = 100;

// Commands, transport events and timer keys that pile up while the session is busy
// are all handled, each source in its own order, none starved by the others.
TEST(SessionFlood, EveryInputIsHandledFairly) {
    SessionHarness session;
    DurudTonePayload tone;
    tone.meta.name = "Wide";
    tone.sigpath.push_back(Effect{true, "Custom", {{kEach, 0.5f}}});
    SimulatedAmp amp(*session.transport, tone);
    session.start();
    amp.come_online();
    session.run();
    session.advance(10s - session.now().time_since_epoch());

    // Each parameter twice: the second value is held for a flush 150 ms later.
    for (int index = 0; index < kEach; ++index) {
        session.handle->send(command::SendParameter{"Custom", static_cast<std::uint64_t>(index), 0.1f});
        session.handle->send(command::SendParameter{"Custom", static_cast<std::uint64_t>(index), 0.2f});
    }
    session.run();
    session.take_log();

    // The session is stuck in a write while everything else arrives.
    session.transport->hold_writes();
    session.send(command::RequestFirmwareVersion{});
    for (int i = 0; i < kEach; ++i) {
        session.handle->send(command::RequestFirmwareVersion{});
        std::uint8_t counter = 9;
        session.transport->emit(TransportEvent::Notification{wrap_in_block(encode_frame(counter, 0x03, 0x23, {}, 9, false))});
    }
    session.advance(150ms);
    session.transport->release_writes();
    session.run();

    std::string order;
    for (const auto& line : session.take_log()) {
        if (line.starts_with("[durud] tx cmd=0x02 sub=0x2f")) order += 'C';
        if (line.starts_with("[durud] rx cmd=0x03 sub=0x23")) order += 'E';
        if (line.starts_with("[durud] tx cmd=0x01 sub=0x04")) order += 'T';
    }
    EXPECT_EQ(std::ranges::count(order, 'C'), kEach + 1);
    EXPECT_EQ(std::ranges::count(order, 'E'), kEach);
    EXPECT_EQ(std::ranges::count(order, 'T'), kEach);
    const std::string start = order.substr(0, 60);
    for (char source : {'C', 'E', 'T'}) EXPECT_GE(std::ranges::count(start, source), 10) << order;
    EXPECT_FLOAT_EQ(amp.tone().sigpath[0].params[kEach - 1].value, 0.2f) << "the last flush reached the amp";
}

// More transport events than the subscription holds pile up behind a busy session:
// the oldest are skipped and the loop goes on with the rest.
TEST(SessionFlood, LaggingTransportSubscriptionSkipsTheOldest) {
    SessionHarness session;
    session.start();
    session.transport->hold_writes();
    session.send(command::RequestFirmwareVersion{});
    for (int i = 0; i < 300; ++i)
        session.transport->emit(TransportEvent::Discovered{"amp-" + std::to_string(i), "Durud Go", 0});
    session.transport->release_writes();
    session.run();
    const auto events = session.take_events();
    ASSERT_EQ(events.size(), 256u);
    const SessionEvent oldest_kept = session_event::DeviceDiscovered{"amp-44", "Durud Go", 0};
    const SessionEvent newest = session_event::DeviceDiscovered{"amp-299", "Durud Go", 0};
    EXPECT_EQ(events.front(), oldest_kept);
    EXPECT_EQ(events.back(), newest);
}

}  // namespace
}  // namespace brindmoor::durud::testing
