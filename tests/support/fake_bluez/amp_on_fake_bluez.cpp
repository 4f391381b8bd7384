/*
 * Bridges the fake BlueZ on the bus to an in-process simulated amp. A Written signal for this
 * device is fed to the transport's write callback, the amp answers into the transport's event
 * queue, and the queue is drained into EmitNotification calls. Both the bus thread and the test
 * enter through with_amp, whose lock covers the handling and the draining.
 */
#include "support/fake_bluez/amp_on_fake_bluez.hpp"

#include <sdbus-c++/sdbus-c++.h>

namespace brindmoor::testing {

AmpOnFakeBluez::AmpOnFakeBluez(const FakeBluez& bluez, std::string device_path, durud::DurudTonePayload tone)
    : amp_(transport_, std::move(tone)),
      device_path_(std::move(device_path)),
      notify_path_(FakeBluez::notify_characteristic(device_path_)) {
    // Its own connection, whose event loop thread the proxy runs: signals arrive there.
    mock_ = sdbus::createProxy(sdbus::createSessionBusConnectionWithAddress(bluez.address()), "org.bluez", "/");
    mock_->uponSignal("Written").onInterface("org.bluez.Mock").call(
        [this](const sdbus::ObjectPath& device, const std::vector<std::uint8_t>& bytes) { on_written(device, bytes); });
    // Handlers have to be in place before this call, which starts signal delivery to the proxy.
    mock_->finishRegistration();
}

AmpOnFakeBluez::~AmpOnFakeBluez() {
    // Stops the bus thread before the amp it calls into goes away.
    mock_.reset();
}

void AmpOnFakeBluez::on_written(const std::string& device_path, const std::vector<std::uint8_t>& bytes) {
    // The signal comes from the mock's root object for any device, so other devices' writes are
    // filtered out here.
    if (device_path != device_path_) return;
    with_amp([&](durud::testing::SimulatedAmp&) {
        if (transport_.on_write) transport_.on_write(bytes);
    });
}

void AmpOnFakeBluez::send_answers() {
    while (auto event = answers_.try_receive()) {
        const auto* notification = event->get_if<durud::TransportEvent::Notification>();
        // Only notifications have bytes to send; link events such as Connected are taken off the
        // queue and dropped.
        if (notification == nullptr) continue;
        mock_->callMethod("EmitNotification")
            .onInterface("org.bluez.Mock")
            .withArguments(sdbus::ObjectPath(notify_path_), notification->bytes)
            .dontExpectReply();
    }
}

}  // namespace brindmoor::testing
