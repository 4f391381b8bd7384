#pragma once

// A DurudBleTransport over a scripted adapter on virtual time, with its log lines
// and events collected.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "adapters/ble/central_event_loop.hpp"
#include "adapters/ble/durud_ble_transport.hpp"
#include "adapters/ble/fake_central.hpp"
#include "adapters/ble/print_event.hpp"
#include "support/runtime/test_loop.hpp"

namespace brindmoor::adapters::testing {

using namespace std::chrono_literals;
using durud::TransportEvent;

inline constexpr const char* amp_id = "0A:1B:2C:3D:4E:5F";
inline constexpr const char* other_id = "11:22:33:44:55:66";

class BleTransportTest : public ::testing::Test {
public:
    runtime::testing::TestLoop loop;
    std::shared_ptr<FakeAdapter> adapter = std::make_shared<FakeAdapter>(loop.timers());
    std::vector<std::string> lines;
    std::shared_ptr<DurudBleTransport> transport = make_transport(10ms);
    durud::TransportEventReceiver receiver = transport->subscribe();

    // A new adapter and transport, for one more case of a table.
    void start_afresh() {
        adapter = std::make_shared<FakeAdapter>(loop.timers());
        transport = make_transport(10ms);
        receiver = transport->subscribe();
        lines.clear();
    }

    std::shared_ptr<DurudBleTransport> make_transport(std::chrono::milliseconds write_delay) {
        return std::make_shared<DurudBleTransport>(adapter, loop.timers(), write_delay,
                                                   [this](std::string_view line) { lines.emplace_back(line); });
    }

    // Runs `task` (a coroutine lambda) until nothing more can happen without time passing.
    template <typename F>
    auto run(F task) {
        auto result = loop.spawn(std::move(task));
        loop.run_until_idle();
        return result;
    }

    // Starts the central event loop on the adapter's event stream.
    void start_central_loop() {
        run([this]() -> boost::asio::awaitable<void> {
            auto stream = co_await adapter->events();
            runtime::spawn(co_await boost::asio::this_coro::executor, "central event loop",
                           central_event_loop(std::move(*stream), transport));
        });
    }

    // Every event sent since the last call.
    std::vector<TransportEvent> events() {
        std::vector<TransportEvent> received;
        while (auto event = receiver.try_receive()) received.push_back(std::move(*event));
        return received;
    }

    // Log lines since the last call.
    std::vector<std::string> take_lines() { return std::exchange(lines, {}); }

    // An amp that the adapter knows and the transport has cached, as after a scan.
    FakePeripheral& cached_amp(const std::string& id = amp_id,
                               std::optional<AdvertisedProperties> properties = named("Durud Mini")) {
        auto& amp = adapter->add(id, std::move(properties));
        run([this, id]() -> boost::asio::awaitable<void> { co_await transport->inspect_peripheral(address_of(id)); });
        take_lines();
        return amp;
    }

    // An amp connected through the central loop up to Ready.
    FakePeripheral& linked_amp(const std::string& id = amp_id) {
        auto& amp = cached_amp(id);
        start_central_loop();
        run([this, id]() -> boost::asio::awaitable<void> { (void)co_await transport->connect(id); });
        events();
        take_lines();
        return amp;
    }

    DurudBleState snapshot() {
        return transport->state().with([](DurudBleState& s) { return s; });
    }
};

}  // namespace brindmoor::adapters::testing
