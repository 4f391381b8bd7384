#pragma once

// A simulated amp behind a device of the fake BlueZ: what the program writes to the
// device's write characteristic reaches the simulated amp, and the amp's answers go
// out as notifications of the device's notify characteristic. The amp is handled on
// the bridge's own bus thread; the test reaches it through with_amp().

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "durud/codec/tone.hpp"
#include "runtime/clock.hpp"
#include "support/amp/fake_transport.hpp"
#include "support/amp/simulated_amp.hpp"
#include "support/fake_bluez/fake_bluez.hpp"

namespace sdbus {
class IProxy;
}

namespace brindmoor::testing {

class AmpOnFakeBluez {
public:
    AmpOnFakeBluez(const FakeBluez& bluez, std::string device_path, durud::DurudTonePayload tone);
    ~AmpOnFakeBluez();
    AmpOnFakeBluez(const AmpOnFakeBluez&) = delete;
    AmpOnFakeBluez& operator=(const AmpOnFakeBluez&) = delete;

    // Runs f(SimulatedAmp&) while no write is being handled; answers go out after it.
    template <class F>
    auto with_amp(F f) {
        const std::lock_guard lock(mutex_);
        struct SendAnswers {
            AmpOnFakeBluez& bridge;
            ~SendAnswers() { bridge.send_answers(); }
        } after{*this};
        return f(amp_);
    }

private:
    void on_written(const std::string& device_path, const std::vector<std::uint8_t>& bytes);
    // Sends what the amp has answered so far as notifications, in order.
    void send_answers();

    runtime::SteadyClock clock_;
    durud::testing::FakeTransport transport_{clock_};
    durud::testing::SimulatedAmp amp_;
    durud::TransportEventReceiver answers_ = transport_.subscribe();
    std::string device_path_;
    std::string notify_path_;
    std::mutex mutex_;
    std::unique_ptr<sdbus::IProxy> mock_;
};

}  // namespace brindmoor::testing
