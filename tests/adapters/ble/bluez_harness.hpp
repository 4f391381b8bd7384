#pragma once

// The real BlueZ central and the Bluetooth bring-up against the fake BlueZ, on a
// real clock: waits end as soon as what they wait for happens, or fail at a limit.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "adapters/ble/ble_bring_up.hpp"
#include "adapters/ble/bluez/bluez_central.hpp"
#include "adapters/ble/print_event.hpp"
#include "runtime/steady_timer_service.hpp"
#include "support/fake_bluez/fake_bluez.hpp"

namespace brindmoor::adapters::testing {

using namespace std::chrono_literals;
using durud::TransportEvent;

class BluezHarness : public ::testing::Test {
public:
    brindmoor::testing::FakeBluez bluez;  // first: it points the system bus at itself
    boost::asio::io_context context;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> keep_running{context.get_executor()};
    runtime::SteadyTimerService timers{context.get_executor()};
    std::vector<std::string> ble_lines;
    std::vector<std::string> durud_lines;
    std::shared_ptr<LazyTransport> lazy = std::make_shared<LazyTransport>(ble_log());
    durud::TransportEventReceiver receiver = lazy->subscribe();

    ~BluezHarness() override {
        // Let every task unwind while the fake bus still answers.
        keep_running.reset();
        context.stop();
    }

    // The transport's lines and BlueZ's own, in one list.
    BleLogSink ble_log() {
        return [this](std::string_view line) { ble_lines.emplace_back(line); };
    }

    void start_bring_up() {
        start_bring_up([this] { return bluez::open_bluez_central(ble_log()); });
    }

    void start_bring_up(std::function<std::shared_ptr<BleCentral>()> open_central) {
        BleBringUpConfig config{
            .open_central = std::move(open_central),
            .write_delay = [] { return std::chrono::milliseconds(1); },
            .ble_log = ble_log(),
            .durud_log = [this](std::string_view line) { durud_lines.emplace_back(line); },
        };
        boost::asio::co_spawn(context, ble_bring_up(lazy, config, timers), [](std::exception_ptr failure) {
            if (failure) std::rethrow_exception(failure);
        });
    }

    // Runs the loop until `done` holds; false when `limit` passed first.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            context.run_one_for(50ms);
        }
        return true;
    }

    bool logged(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    bool attached() {
        return run_until([this] { return logged(ble_lines, "lazy transport: real transport attached"); });
    }

    // Starts a scan through the placeholder; true when it started.
    bool scan() {
        auto started =
            await<durud::TransportResult>([this]() -> boost::asio::awaitable<durud::TransportResult> {
                co_return co_await lazy->start_scan();
            });
        return started && *started;
    }

    // The next event of the placeholder, skipping none.
    std::optional<TransportEvent> next_event(std::chrono::milliseconds limit = 10s) {
        std::optional<TransportEvent> got;
        run_until(
            [&] {
                if (auto event = receiver.try_receive()) got = std::move(*event);
                return got.has_value();
            },
            limit);
        return got;
    }

    // The next event of the given kind, skipping others.
    template <typename Kind>
    std::optional<Kind> next(std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            auto event = next_event(std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()));
            if (!event) return std::nullopt;
            if (const auto* wanted = event->get_if<Kind>()) return *wanted;
        }
        return std::nullopt;
    }

    // Runs a coroutine on the loop to its end.
    template <typename T>
    std::optional<T> await(std::function<boost::asio::awaitable<T>()> task) {
        std::optional<T> result;
        boost::asio::co_spawn(context, task(), [&](std::exception_ptr failure, T value) {
            if (failure) std::rethrow_exception(failure);
            result = std::move(value);
        });
        run_until([&] { return result.has_value(); }, 60s);
        return result;
    }
};

}  // namespace brindmoor::adapters::testing
