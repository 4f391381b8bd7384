// End to end: the amp session over the Bluetooth transport and the real BlueZ
// central, against a fake BlueZ whose amp answers the firmware and current-tone
// requests with canned blocks.

#include <map>

#include "adapters/ble/bluez_harness.hpp"
#include "core/saved_amp_store.hpp"
#include "durud/codec/framing.hpp"
#include "durud/codec/preset_encoder.hpp"
#include "durud/session/start_session.hpp"

namespace brindmoor::adapters::testing {
namespace {

class MemoryPreferences final : public core::Preferences {
public:
    std::optional<std::string> get(std::string_view key) const override {
        const auto found = values_.find(std::string(key));
        return found == values_.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void set(std::string_view key, std::string_view value) override { values_[std::string(key)] = std::string(value); }
    void remove(std::string_view key) override { values_.erase(std::string(key)); }

private:
    std::map<std::string, std::string> values_;
};

class CountingIds final : public core::IdGenerator {
public:
    std::string new_id() override { return "00000000-0000-4000-8000-00000000000" + std::to_string(++count_ % 10); }

private:
    int count_ = 0;
};

// Blocks start with this header; its seventh byte is the block length, which tells
// the firmware request (23 bytes) from the current-tone request (60 bytes).
std::vector<std::uint8_t> block_start(std::uint8_t length) { return {0x01, 0xfe, 0x00, 0x00, 0x53, 0xfe, length}; }

// The amp's answer to the firmware request: version 1.10.8.1.
const std::vector<std::uint8_t> firmware_reply{0x01, 0xfe, 0x00, 0x00, 0x53, 0xfe, 0x1d, 0x00, 0x00, 0x00,
                                               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x01, 0x12, 0x4d,
                                               0x03, 0x2f, 0x01, 0x4e, 0x01, 0x0a, 0x08, 0x01, 0xf7};

// The tone "Clean" with one active Booster at 0.5.
durud::DurudTonePayload clean_tone() {
    durud::DurudTonePayload tone;
    tone.meta = durud::Meta{"Clean", "icon.png", "", "0.7", "T1"};
    tone.sigpath = {durud::Effect{true, "Booster", {durud::Param{0, 0.5f}}}};
    return tone;
}

// The amp's report of its current tone: the preset payload in 128-byte chunks,
// each framed as message 0x03/0x01 in a block of its own.
std::vector<std::vector<std::uint8_t>> tone_report(const durud::DurudTonePayload& tone, std::uint8_t seq) {
    const auto payload = durud::encode_tone_payload(tone);
    constexpr std::size_t chunk = 128;
    const std::size_t total = (payload.size() + chunk - 1) / chunk;
    std::vector<std::vector<std::uint8_t>> blocks;
    for (std::size_t i = 0; i < total; ++i) {
        const std::size_t begin = i * chunk;
        const std::size_t length = std::min(chunk, payload.size() - begin);
        std::vector<std::uint8_t> body{static_cast<std::uint8_t>(total), static_cast<std::uint8_t>(i),
                                       static_cast<std::uint8_t>(length)};
        body.insert(body.end(), payload.begin() + static_cast<std::ptrdiff_t>(begin),
                    payload.begin() + static_cast<std::ptrdiff_t>(begin + length));
        std::uint8_t counter = seq;
        const auto block = durud::wrap_in_block(durud::encode_frame(counter, 0x03, 0x01, body, seq, false));
        blocks.emplace_back(block.begin(), block.end());
    }
    return blocks;
}

class SessionOverBluez : public BluezHarness {
public:
    diag::DiagLog session_log{[] { return std::chrono::system_clock::time_point{}; }, [](std::string_view) {}};
    std::vector<durud::SessionEvent> session_events;

    std::optional<durud::SessionHandle> start_session() {
        durud::SessionPorts ports;
        ports.transport = lazy;
        ports.saved_amps = std::make_shared<core::SavedAmpStore>(std::make_shared<MemoryPreferences>());
        ports.timers = std::shared_ptr<runtime::TimerService>(std::shared_ptr<void>(), &timers);
        ports.ids = std::make_shared<CountingIds>();
        ports.log = &session_log;
        ports.ble_debug = false;
        return durud::start_durud_session(context.get_executor(), std::move(ports));
    }

    template <typename Kind>
    const Kind* find_event() const {
        for (const auto& event : session_events) {
            if (const auto* found = std::get_if<Kind>(&event)) return found;
        }
        return nullptr;
    }

    // Runs the loop, keeping every event the session publishes, until `done` holds.
    bool run_until_heard(durud::EventReceiver& events, const std::function<bool()>& done,
                         std::chrono::milliseconds limit = 10s) {
        return run_until(
            [&] {
                while (auto event = events.try_receive()) session_events.push_back(std::move(*event));
                return done();
            },
            limit);
    }

    // Brings Bluetooth up, scans until the session has found the amp and asks it to connect.
    void connect_once_found(durud::SessionHandle& handle, durud::EventReceiver& events, const std::string& address) {
        start_bring_up();
        ASSERT_TRUE(attached());
        handle.send(durud::command::StartScan{});
        ASSERT_TRUE(run_until_heard(
            events, [&] { return find_event<durud::session_event::DeviceDiscovered>() != nullptr; }));
        EXPECT_EQ(find_event<durud::session_event::DeviceDiscovered>()->id, address);
        handle.send(durud::command::Connect{address});
    }
};

TEST_F(SessionOverBluez, TheSessionReachesTheAmpAndReportsItsFirmwareAndTone) {
    const std::string amp_address = "C4:DE:E2:10:20:30";
    bluez.add_adapter();
    const auto device = bluez.add_amp("hci0", amp_address, "Durud 40", {"0000ffc0-0000-1000-8000-00805f9b34fb"});
    bluez.add_reply(device, block_start(0x17), {firmware_reply});
    bluez.add_reply(device, block_start(0x3c), tone_report(clean_tone(), 2));

    auto handle = start_session();
    auto events = handle->subscribe();
    ASSERT_NO_FATAL_FAILURE(connect_once_found(*handle, events, amp_address));
    ASSERT_TRUE(run_until_heard(events, [&] {
        return find_event<durud::session_event::ToneReported>() != nullptr &&
               find_event<durud::session_event::FirmwareVersion>() != nullptr;
    }, 20s));
    EXPECT_NE(find_event<durud::session_event::AmpContact>(), nullptr);
    EXPECT_EQ(find_event<durud::session_event::FirmwareVersion>()->version, "1.10.8.1");
    const auto& reported = find_event<durud::session_event::ToneReported>()->tone;
    EXPECT_EQ(reported.meta.name, "Clean");
    ASSERT_FALSE(reported.sigpath.empty());
    EXPECT_EQ(reported.sigpath.front().dspId, "Booster");
    EXPECT_TRUE(reported.sigpath.front().active);

    // What the session wrote went out as write commands.
    for (const auto& write : bluez.writes(device)) EXPECT_EQ(write.type, "command");
}

// bluetoothd gives up on an amp that is switched off with this error. The card shows
// the session's connection error: a sentence for the user, BlueZ's words in the log.
TEST_F(SessionOverBluez, AnAmpThatIsOffFailsTheConnectWithASentenceAndBluezsErrorInTheLog) {
    const std::string amp_address = "C4:DE:E2:10:20:31";
    bluez.add_adapter();
    const auto device = bluez.add_amp("hci0", amp_address, "Durud 40", {"0000ffc0-0000-1000-8000-00805f9b34fb"});
    bluez.fail_connects(device, "org.bluez.Error.Failed", "le-connection-abort-by-local");

    auto handle = start_session();
    auto events = handle->subscribe();
    ASSERT_NO_FATAL_FAILURE(connect_once_found(*handle, events, amp_address));
    ASSERT_TRUE(
        run_until_heard(events, [&] { return find_event<durud::session_event::ConnectionError>() != nullptr; }));

    EXPECT_EQ(find_event<durud::session_event::ConnectionError>()->message,
              "The amp could not be reached. Check that it is switched on and nearby, then try again.");
    EXPECT_TRUE(logged(ble_lines, "bluez connect id=" + amp_address +
                                      " failed: org.bluez.Error.Failed: le-connection-abort-by-local"));
}

}  // namespace
}  // namespace brindmoor::adapters::testing
