#include "adapters/http/transfer_loop.hpp"

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>

namespace brindmoor::adapters::detail {

namespace {

constexpr const char* kCancelledText = "the request was cancelled";
constexpr const char* kClosedText = "the HTTPS client was closed";

// How long the loop sleeps with nothing to do; new work wakes it before that.
constexpr int kIdleWaitMs = 60'000;

CURLM* new_multi() {
    initialise_curl();
    CURLM* multi = curl_multi_init();
    if (multi == nullptr) throw std::bad_alloc();
    return multi;
}

}  // namespace

// What other threads hand the loop. Every hand-over wakes the loop's thread; once the loop
// has closed the mailbox, new transfers are refused and cancellations are dropped.
class Mailbox {
public:
    explicit Mailbox(CURLM* multi) : multi_(multi) {}

    // False once closed: the transfer stays with the caller.
    bool post(RunningTransfer& arrival) {
        const std::lock_guard lock(mutex_);
        if (multi_ == nullptr) return false;
        arrivals_.push_back(std::move(arrival));
        curl_multi_wakeup(multi_);
        return true;
    }

    void cancel(TransferId id) {
        const std::lock_guard lock(mutex_);
        if (multi_ == nullptr) return;
        cancellations_.push_back(id);
        curl_multi_wakeup(multi_);
    }

    void request_close() {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        if (multi_ != nullptr) curl_multi_wakeup(multi_);
    }

    struct Batch {
        std::vector<RunningTransfer> arrivals;
        std::vector<TransferId> cancellations;
        bool closing = false;
    };

    Batch take() {
        const std::lock_guard lock(mutex_);
        return Batch{std::exchange(arrivals_, {}), std::exchange(cancellations_, {}), closing_};
    }

    // Closes for good and answers the transfers that arrived since the last take.
    std::vector<RunningTransfer> close() {
        const std::lock_guard lock(mutex_);
        multi_ = nullptr;
        cancellations_.clear();
        return std::exchange(arrivals_, {});
    }

private:
    std::mutex mutex_;
    CURLM* multi_;  // for wake-ups; none once closed
    std::vector<RunningTransfer> arrivals_;
    std::vector<TransferId> cancellations_;
    bool closing_ = false;
};

TransferLoop::TransferLoop()
    : multi_(new_multi(), curl_multi_cleanup),
      mailbox_(std::make_shared<Mailbox>(multi_.get())),
      thread_([this] { run(); }) {}

TransferLoop::~TransferLoop() {
    close();
}

void TransferLoop::close() {
    mailbox_->request_close();
    const std::lock_guard lock(closing_);
    if (thread_.joinable()) thread_.join();
}

void TransferLoop::start(TransferId id, std::unique_ptr<Transfer> transfer, Completion complete) {
    RunningTransfer arrival{id, std::move(transfer), std::move(complete)};
    if (!mailbox_->post(arrival)) arrival.complete(std::unexpected(std::string(kClosedText)));
}

std::function<void()> TransferLoop::canceller(TransferId id) const {
    return [mailbox = mailbox_, id] { mailbox->cancel(id); };
}

void TransferLoop::run() {
    for (;;) {
        auto batch = mailbox_->take();
        for (auto& arrival : batch.arrivals) add(std::move(arrival));
        // After the arrivals: a transfer cancelled right after its start is found.
        for (const TransferId id : batch.cancellations) end(id, kCancelledText);
        if (batch.closing) break;
        int still_running = 0;
        curl_multi_perform(multi_.get(), &still_running);
        finish_done_transfers();
        curl_multi_poll(multi_.get(), nullptr, 0, kIdleWaitMs, nullptr);
    }
    for (auto& arrival : mailbox_->close()) arrival.complete(std::unexpected(std::string(kClosedText)));
    while (!running_.empty()) end(running_.back().id, kClosedText);
}

void TransferLoop::add(RunningTransfer arrival) {
    const CURLMcode added = curl_multi_add_handle(multi_.get(), arrival.transfer->handle());
    if (added != CURLM_OK) {
        arrival.complete(std::unexpected(std::string(curl_multi_strerror(added))));
        return;
    }
    running_.push_back(std::move(arrival));
}

void TransferLoop::finish_done_transfers() {
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Read before the handle is removed: that ends the message's life.
        CURL* const handle = message->easy_handle;
        const CURLcode result = message->data.result;
        const auto running = std::find_if(running_.begin(), running_.end(),
                                          [handle](const auto& r) { return r.transfer->handle() == handle; });
        if (running != running_.end()) end(running, running->transfer->outcome(result));
    }
}

void TransferLoop::end(std::vector<RunningTransfer>::iterator running, HttpOutcome outcome) {
    // Removing a transfer that is still under way also closes its connection.
    curl_multi_remove_handle(multi_.get(), running->transfer->handle());
    Completion complete = std::move(running->complete);
    running_.erase(running);
    complete(std::move(outcome));
}

void TransferLoop::end(TransferId id, const char* why) {
    const auto running =
        std::find_if(running_.begin(), running_.end(), [id](const auto& r) { return r.id == id; });
    if (running != running_.end()) end(running, std::unexpected(std::string(why)));
}

}  // namespace brindmoor::adapters::detail
