#pragma once

// One D-Bus connection to the system bus, used from one thread only. sdbus-c++ is
// not thread-safe, so every call, match and proxy lives on this thread; coroutines
// hand it jobs and await the replies, which never block the runtime's threads.

#include <chrono>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <boost/asio/awaitable.hpp>
#include <sdbus-c++/sdbus-c++.h>

#include "adapters/ble/ble_ids.hpp"
#include "runtime/closable.hpp"
#include "runtime/one_shot.hpp"

namespace brindmoor::adapters::bluez {

// What a job gets to work with; only ever touched on the bus thread.
class Bus {
public:
    explicit Bus(std::unique_ptr<sdbus::IConnection> connection) : connection_(std::move(connection)) {}

    sdbus::IConnection& connection() { return *connection_; }

    // A proxy of org.bluez (or another service) at `path`, kept for the life of the
    // bus, so that replies to its pending calls are never cancelled.
    sdbus::IProxy& proxy(const std::string& service, const std::string& path);

    // Forgets the proxies and the recorded address of an object the service removed,
    // and of everything below it, so that devices seen once do not pile up.
    void forget_object(const std::string& path);

    // How many objects the bus still keeps something for: proxies and addresses.
    [[nodiscard]] std::size_t kept_objects() const { return proxies_.size() + device_addresses.size(); }

private:
    // Declared first: destroyed after the proxies and match slots that use it.
    std::unique_ptr<sdbus::IConnection> connection_;

public:
    // Match slots of open streams, by the stream's key; dropped when the stream closes.
    std::map<std::uint64_t, std::vector<sdbus::Slot>> matches;
    // Device paths seen with their Address, for the property changes that follow.
    std::map<std::string, BleAddress> device_addresses;

private:
    std::map<std::pair<std::string, std::string>, std::unique_ptr<sdbus::IProxy>> proxies_;
};

template <typename T>
using BusResult = std::expected<T, std::string>;

class BusThread final : public runtime::Closable {
public:
    // Connects to the system bus (DBUS_SYSTEM_BUS_ADDRESS when set) and starts the
    // thread. A failed connection is kept as the error of every later call.
    static std::shared_ptr<BusThread> open_system_bus();

    // Closes the thread as close() does.
    ~BusThread() override;
    BusThread(const BusThread&) = delete;
    BusThread& operator=(const BusThread&) = delete;

    // Runs `job` on the bus thread. Safe from any thread; jobs run in posting order.
    void post(std::function<void(Bus&)> job);

    // Runs `job` on the bus thread and waits for the value it hands to its `done`
    // (called at most once, on the bus thread, possibly later from a reply). An
    // sdbus error thrown by the job becomes the result's error text.
    template <typename T>
    boost::asio::awaitable<BusResult<T>> ask(std::function<void(Bus&, std::function<void(BusResult<T>)>)> job);

    // A number that names one stream's match slots.
    std::uint64_t next_key();

    // Stops the thread and waits for it: replies that come later are never read, and
    // every job still queued or posted from now on is dropped, its awaiter seeing the
    // connection closed. Idempotent.
    void close() override;

private:
    BusThread() = default;
    void run();
    void wake();

    std::string open_error_;
    std::unique_ptr<Bus> bus_;
    int wake_fd_ = -1;
    std::mutex mutex_;
    std::deque<std::function<void(Bus&)>> jobs_;
    bool stopping_ = false;
    std::uint64_t keys_ = 0;
    std::mutex closing_;  // one close joins the thread
    std::thread thread_;
};

// The text of a D-Bus failure: the error name and its message, without the line
// feed libdbus ends some messages with.
std::string error_text(const sdbus::Error& error);

namespace detail {

template <typename T>
boost::asio::awaitable<BusResult<T>> await_answer(typename runtime::OneShot<BusResult<T>>::Receiver receiver) {
    auto answer = co_await receiver.receive();
    if (!answer) co_return std::unexpected(std::string("the D-Bus connection closed"));
    co_return std::move(*answer);
}

template <typename T>
boost::asio::awaitable<BusResult<T>> answer_now(BusResult<T> result) {
    co_return result;
}

}  // namespace detail

// Not a coroutine itself: the job is posted at once and only the wait for its
// answer is awaited, so no job object lives in a coroutine frame.
template <typename T>
boost::asio::awaitable<BusResult<T>> BusThread::ask(
    std::function<void(Bus&, std::function<void(BusResult<T>)>)> job) {
    if (!open_error_.empty()) return detail::answer_now<T>(std::unexpected(open_error_));
    auto [sender, receiver] = runtime::OneShot<BusResult<T>>::create();
    using Sender = typename runtime::OneShot<BusResult<T>>::Sender;
    auto shared_sender = std::make_shared<std::optional<Sender>>(std::move(sender));
    post([job = std::move(job), shared_sender](Bus& bus) {
        auto done = [shared_sender](BusResult<T> result) {
            if (!*shared_sender) return;
            (void)std::move(**shared_sender).send(std::move(result));
            shared_sender->reset();
        };
        try {
            job(bus, done);
        } catch (const sdbus::Error& error) {
            done(std::unexpected(error_text(error)));
        }
    });
    return detail::await_answer<T>(std::move(receiver));
}

}  // namespace brindmoor::adapters::bluez
