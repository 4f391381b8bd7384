#pragma once

// Internal to the HTTP client: the thread that runs every transfer of one client.

#include "adapters/http/curl_transfer.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace brindmoor::adapters::detail {

// Hands a transfer's outcome to whoever waits for it. Called once, on the loop's thread,
// so it must only pass the outcome on (post it), never wait.
using Completion = std::move_only_function<void(HttpOutcome)>;

using TransferId = std::uint64_t;

struct RunningTransfer {
    TransferId id = 0;
    std::unique_ptr<Transfer> transfer;
    Completion complete;
};

class Mailbox;

// One thread that runs all transfers of a client at the same time through libcurl's multi
// interface: no transfer waits for another, and each time-out counts from its own start.
// The thread sleeps until a transfer's socket is ready, a libcurl timer is due, or another
// thread hands in a new transfer or a cancellation.
class TransferLoop {
public:
    TransferLoop();
    // Closes the loop as close() does.
    ~TransferLoop();
    TransferLoop(const TransferLoop&) = delete;
    TransferLoop& operator=(const TransferLoop&) = delete;

    TransferId next_id() { return next_id_++; }

    // Starts the transfer at once; `complete` receives its outcome. Any thread.
    void start(TransferId id, std::unique_ptr<Transfer> transfer, Completion complete);

    // A function that ends transfer `id` early: its connection is closed and it fails
    // as cancelled. Calling it from any thread is safe, also once the transfer has ended
    // or the loop is gone; then it does nothing.
    std::function<void()> canceller(TransferId id) const;

    // Ends every transfer still running with a failure and waits for the thread; later
    // transfers fail at once. Idempotent; not on the loop's own thread.
    void close();

private:
    void run();
    void add(RunningTransfer arrival);
    void finish_done_transfers();
    void end(std::vector<RunningTransfer>::iterator running, HttpOutcome outcome);
    void end(TransferId id, const char* why);

    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi_;
    std::shared_ptr<Mailbox> mailbox_;
    std::vector<RunningTransfer> running_;  // the loop thread's alone
    std::atomic<TransferId> next_id_{1};
    std::mutex closing_;  // one close joins the thread
    std::thread thread_;
};

}  // namespace brindmoor::adapters::detail
