/*
 * Runs one thread that owns the D-Bus connection and alternates between queued jobs and incoming
 * messages. Posting appends a job under a mutex and writes to an event fd, which wakes the loop
 * from poll; the loop takes the whole queue, runs it, handles pending messages and sleeps again.
 * If opening fails, the caller still gets an object, already stopped and holding the error text.
 * Closing sets the stop flag, wakes the loop and waits while the loop releases the bus on its own
 * thread.
 */
#include "adapters/ble/bluez/bus_thread.hpp"

#include "adapters/ble/bluez/bluez_objects.hpp"

#include <cctype>
#include <string_view>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace brindmoor::adapters::bluez {

std::string error_text(const sdbus::Error& error) {
    std::string_view message = error.getMessage();
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) message.remove_suffix(1);
    // A message that is empty or only whitespace leaves just the error name, without a trailing
    // colon.
    if (message.empty()) return error.getName();
    return error.getName() + ": " + std::string(message);
}

sdbus::IProxy& Bus::proxy(const std::string& service, const std::string& path) {
    // The first request inserts an empty pointer. If createProxy throws, it stays empty and the
    // next request tries again.
    auto& slot = proxies_[{service, path}];
    if (!slot) slot = sdbus::createProxy(*connection_, service, path);
    return *slot;
}

namespace {

bool is_at_or_below(std::string_view path, std::string_view object) { return path == object || is_below(path, object); }

}  // namespace

void Bus::forget_object(const std::string& path) {
    // Proxies are keyed by service and path, and second is the path.
    std::erase_if(proxies_, [&](const auto& entry) { return is_at_or_below(entry.first.second, path); });
    std::erase_if(device_addresses, [&](const auto& entry) { return is_at_or_below(entry.first, path); });
}

std::shared_ptr<BusThread> BusThread::open_system_bus() {
    // The constructor is private, so std::make_shared could not call it.
    auto thread = std::shared_ptr<BusThread>(new BusThread());
    try {
        thread->bus_ = std::make_unique<Bus>(sdbus::createSystemBusConnection());
    } catch (const sdbus::Error& error) {
        thread->open_error_ = "system bus unavailable: " + error_text(error);
        thread->stopping_ = true;
        return thread;
    }
    thread->wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (thread->wake_fd_ < 0) {
        thread->open_error_ = "system bus unavailable: no event fd";
        thread->stopping_ = true;
        thread->bus_.reset();
        return thread;
    }
    // A shared_ptr captured here would let the thread keep its own object alive, and the
    // destructor that stops it would never run.
    thread->thread_ = std::thread([raw = thread.get()] { raw->run(); });
    return thread;
}

BusThread::~BusThread() {
    close();
    if (wake_fd_ >= 0) ::close(wake_fd_);
}

void BusThread::close() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Not mutex_, which run() needs in order to see the stop flag and finish; joining while
    // holding it would deadlock. A second close waits here and then finds nothing to join.
    const std::lock_guard closing(closing_);
    if (thread_.joinable()) {
        wake();
        // Jobs never own the BusThread, so this runs on another thread; should the
        // last owner ever let go on the bus thread itself, it must not join itself.
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
}

std::uint64_t BusThread::next_key() {
    std::lock_guard lock(mutex_);
    return ++keys_;
}

void BusThread::post(std::function<void(Bus&)> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;  // dropped: its awaiter sees the connection closed
        jobs_.push_back(std::move(job));
    }
    wake();
}

void BusThread::wake() {
    const std::uint64_t one = 1;
    // The event fd adds up writes: three posts before a wake-up leave a count of 3, cleared by one
    // read.
    if (wake_fd_ >= 0) (void)::write(wake_fd_, &one, sizeof one);
}

void BusThread::run() {
    for (;;) {
        std::deque<std::function<void(Bus&)>> ready;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            // Jobs run without the lock, so they may post more; those wait for the next round.
            ready.swap(jobs_);
        }
        for (auto& job : ready) {
            try {
                job(*bus_);
            } catch (const std::exception&) {
                // A job reports its own failures; one that escapes must not stop the bus.
            }
        }
        try {
            // Messages already read into the connection's queue would not make poll return, so
            // they are handled first.
            while (bus_->connection().processPendingRequest()) {
            }
            const auto poll_data = bus_->connection().getEventLoopPollData();
            pollfd fds[2] = {{poll_data.fd, poll_data.events, 0}, {wake_fd_, POLLIN, 0}};
            (void)::poll(fds, 2, poll_data.getPollTimeout());
            if (fds[1].revents & POLLIN) {
                std::uint64_t count = 0;
                (void)::read(wake_fd_, &count, sizeof count);
            }
        } catch (const sdbus::Error&) {
            // The connection is broken: stop serving; pending awaiters see it closed.
            break;
        }
    }
    // Slots, proxies and the connection go on the thread that used them.
    std::deque<std::function<void(Bus&)>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    // Cleared outside the lock; destroying a job releases its sender, which is how its awaiter
    // learns of the close.
    dropped.clear();
    bus_.reset();
}

}  // namespace brindmoor::adapters::bluez
