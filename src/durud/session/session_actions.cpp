// Keyed session timers, the executor of planned actions, transmit and the refresh
// of the amp's current tone.
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "durud/codec/framing.hpp"
#include "durud/codec/messages.hpp"
#include "durud/session/elapsed.hpp"
#include "durud/session/log_text.hpp"
#include "durud/session/sent_tone.hpp"
#include "durud/session/session_task.hpp"

namespace brindmoor::durud {

// Keeps at most one stored timer per key: arming a key again cancels the earlier one first. A
// timer that fires sends its key through internal_tx_, and run() passes it to handle_timer, so the
// handler runs in the session's loop and not in the spawned coroutine.
void SessionTask::schedule_timer(const SessionTimer& key, Duration delay) {
    cancel_timer(key);
    runtime::Timer sleeper = ports_.timers->start_timer(delay);
    // The lambda is a temporary that is gone before the timer fires. Timer, key and sender are
    // therefore parameters, which are kept in the coroutine frame; captures would dangle after the
    // first suspension.
    boost::asio::co_spawn(
        executor_,
        [](runtime::Timer timer, SessionTimer fired, TimerSender keys) -> boost::asio::awaitable<void> {
            // After the session has ended the send fails and the key is dropped.
            if (co_await timer.wait() == runtime::TimerOutcome::fired) (void)keys.send(std::move(fired));
        }(sleeper, key, internal_tx_),
        boost::asio::detached);
    // The coroutine waits on a copy; this one stays in the map so that cancel_timer can reach the
    // wait by its key.
    timer_tasks_.insert_or_assign(key, std::move(sleeper));
}

// A key without a stored timer is no error, so callers can cancel without checking first.
void SessionTask::cancel_timer(const SessionTimer& key) {
    const auto pending = timer_tasks_.find(key);
    if (pending == timer_tasks_.end()) return;
    pending->second.cancel();
    timer_tasks_.erase(pending);
}

void SessionTask::cancel_all_timers() {
    for (auto& [key, sleeper] : timer_tasks_) sleeper.cancel();
    timer_tasks_.clear();
}

// Takes the list by value so that it lives in the coroutine frame while writes and nested sends
// suspend. A failed write does not stop the list: its result is dropped and the next step runs.
boost::asio::awaitable<void> SessionTask::run_actions(SessionActions actions) {
    for (auto& action : actions) {
        if (auto* write = std::get_if<session_action::WriteBlock>(&action)) {
            log_durud("uploader: sending block of " + std::to_string(write->block.size()) + " bytes");
            (void)co_await ports_.transport->write(write->block);
        } else if (std::holds_alternative<session_action::SendPresetSwitch>(action)) {
            log_durud("uploader: sending preset switch");
            const Bytes body = preset_switch_body();
            co_await transmit(amp_cmd::kWrite, amp_sub::kPresetSwitch, body);
        } else if (const auto* arm = std::get_if<session_action::ArmUploaderTimer>(&action)) {
            // The step is part of the key, so arming the same step again replaces its timer, while
            // timers of other steps keep running.
            schedule_timer(timer::UploaderStep{arm->step}, arm->delay);
        } else if (const auto* cancel = std::get_if<session_action::CancelUploaderTimer>(&action)) {
            cancel_timer(timer::UploaderStep{cancel->step});
        } else if (const auto* transition = std::get_if<session_action::ApplyTransferEvent>(&action)) {
            log_durud("uploader: transition " + transfer_event_text(transition->event));
            apply_transfer_event(transition->event);
        } else if (const auto* refresh = std::get_if<session_action::ScheduleRefresh>(&action)) {
            schedule_refresh(refresh->delay);
        } else if (const auto* sent = std::get_if<session_action::ApplySentTone>(&action)) {
            log_durud("uploader: completing, applying sent tone " + sent->tone.meta.name);
            // The merge reads replace_local_tone_, so the flag is cleared after it. One setting of
            // the flag thus serves a single merge here.
            merge_reported_tone(local_tone_, sent_tone_effects(sent->tone), replace_local_tone_);
            replace_local_tone_ = false;
            // A tone queued behind this one is the one a listener shows.
            if (!uploader_.has_queued()) listener_tone_.landed();
        } else if (const auto* error = std::get_if<session_action::ReportConnectionError>(&action)) {
            log_tone("uploader error (transfer=" + transfer_text(transfer_) + "): " + error->message);
            publish(session_event::ConnectionError{error->message});
        } else if (auto* deferred = std::get_if<session_action::SendDeferredTone>(&action)) {
            log_tone("dispatching deferred tone " + deferred->tone.meta.name + " (re-entering send_tone)");
            // Copied before the call because the order in which arguments are evaluated is not
            // fixed: read inside the call, the name could come from a tone already moved from. The
            // tone is sent on without a reply sender.
            std::string name = deferred->tone.meta.name;
            co_await send_tone(std::move(deferred->tone), std::move(name), std::nullopt);
        } else if (std::holds_alternative<session_action::DispatchDeferred>(action)) {
            co_await dispatch_deferred();
        }
    }
}

// Gives no result, so a caller cannot tell a refused body from a written one. An edit that must
// not change local state without a message has to check the size beforehand, which is what
// refuse_oversized_edit is for.
boost::asio::awaitable<void> SessionTask::transmit(std::uint8_t cmd, std::uint8_t sub, const Bytes& body) {
    const std::string head = "tx cmd=" + hex_byte(cmd) + " sub=" + hex_byte(sub);
    const std::uint8_t seq = message_seq_;
    // A body too long for one block is refused by the framing: nothing is written and
    // the sequence number stays for the next message.
    auto block = encode_block(message_seq_, cmd, sub, body);
    if (!block) {
        log_durud(head + " len=" + std::to_string(body.size()) + " not sent: " + block.error());
        co_return;
    }
    // Logs the number read before encoding, since encode_block is handed message_seq_ itself and
    // that may now belong to the next message.
    log_durud(head + " seq=" + std::to_string(seq) + " len=" + std::to_string(body.size()));
    (void)co_await ports_.transport->write(*block);
}

boost::asio::awaitable<void> SessionTask::request_firmware_version() {
    const Bytes no_body;
    co_await transmit(amp_cmd::kRequest, amp_sub::kFirmwareVersion, no_body);
}

// The earliest deadline wins. With a refresh due in 100 ms, a call for 250 ms returns at once and
// leaves timer and transfer state alone; with one due in 250 ms, a call for 100 ms moves it
// forward. An equal deadline changes nothing.
void SessionTask::schedule_refresh(Duration delay) {
    const MonoTime deadline = now() + delay;
    if (refresh_deadline_ && deadline >= *refresh_deadline_) return;
    log_tone("refresh scheduled in " + compact_duration(delay));
    refresh_deadline_ = deadline;
    apply_transfer_event(transfer_event::ToneRefreshScheduled{});
    schedule_timer(timer::RefreshDue{}, delay);
}

// True while a request sent at the given time may still get its first answer. With the default
// window of 2 s, a request 1.9 s old is awaited and one exactly 2 s old is not.
bool SessionTask::request_awaited(MonoTime at) const {
    return elapsed_since(at, now()) < config_.first_chunk_window;
}

boost::asio::awaitable<void> SessionTask::request_current_tone() {
    tone_request_at_ = now();
    const std::uint8_t seq = message_seq_;
    log_durud("requesting current tone seq=" + std::to_string(seq));
    // Must be the number this request goes out with, so it is read before transmit encodes the
    // message.
    tone_request_seq_ = seq;
    const Bytes body = fixed_request_body();
    co_await transmit(amp_cmd::kRequest, amp_sub::kPreset, body);
}

boost::asio::awaitable<void> SessionTask::on_refresh_due() {
    // Cleared before anything else: a past deadline left here would make schedule_refresh reject
    // later ones, including the retry below.
    refresh_deadline_.reset();
    const bool stale_reset = decoder_.reassembly_in_progress() && reset_stale_series();
    // Asked a second time because the reset above may just have dropped the series.
    const bool multi = decoder_.reassembly_in_progress();
    // An answer is already arriving, so the open series now holds the refresh back instead of the
    // time window. Once the series ends, the old request time no longer delays
    // reevaluate_deferred_refresh.
    if (multi) tone_request_at_.reset();
    const bool awaiting = tone_request_at_ && request_awaited(*tone_request_at_);

    enum class RefreshAction { RequestCurrentTone, DeferWhileAwaitingPresetAck, DeferWhileAwaitingResponse };
    RefreshAction action = RefreshAction::RequestCurrentTone;
    // After a stale series was dropped the tone is requested at once, whatever the transfer state
    // or the age of the last request.
    if (!stale_reset) {
        if (awaiting || multi) {
            action = RefreshAction::DeferWhileAwaitingResponse;
        } else if (std::holds_alternative<transfer::Queued>(transfer_) ||
                   std::holds_alternative<transfer::AwaitingPresetAck>(transfer_)) {
            action = RefreshAction::DeferWhileAwaitingPresetAck;
        }
    }
    // Indexed by the enum's value, so the names must stay in the order of RefreshAction.
    static constexpr const char* kNames[] = {"RequestCurrentTone", "DeferWhileAwaitingPresetAck",
                                             "DeferWhileAwaitingResponse"};
    log_tone_debug(std::string("refresh due: action=") + kNames[static_cast<int>(action)] +
                   " transfer=" + transfer_text(transfer_) + " multi=" + bool_text(multi) +
                   " stale_reset=" + bool_text(stale_reset));
    switch (action) {
        case RefreshAction::RequestCurrentTone:
            co_await request_current_tone();
            schedule_timer(timer::RefreshWatchdog{}, config_.refresh_watchdog_delay);
            break;
        // Polls while an upload is in the way: with the default retry_delay this handler runs
        // again after 100 ms.
        case RefreshAction::DeferWhileAwaitingPresetAck: schedule_refresh(config_.retry_delay); break;
        // Arms no timer. The flag is picked up by reevaluate_deferred_refresh, which
        // handle_notification calls when a series ends.
        case RefreshAction::DeferWhileAwaitingResponse: refresh_deferred_ = true; break;
    }
}

// Acts only if the session is still Refreshing. The event with false reports that no payload came,
// and tones held back meanwhile then get their turn.
boost::asio::awaitable<void> SessionTask::on_refresh_watchdog() {
    if (!std::holds_alternative<transfer::Refreshing>(transfer_)) co_return;
    log_tone("refresh watchdog fired: no payload arrived");
    apply_transfer_event(transfer_event::TonePayloadReceived{false});
    co_await dispatch_deferred();
}

boost::asio::awaitable<void> SessionTask::reevaluate_deferred_refresh() {
    if (!refresh_deferred_) co_return;
    // Cleared first so that one deferral leads to one request or one scheduled retry; it is set
    // again just below if an answer is still awaited.
    refresh_deferred_ = false;
    if (tone_request_at_ && request_awaited(*tone_request_at_)) {
        refresh_deferred_ = true;
        co_return;
    }
    if (std::holds_alternative<transfer::Queued>(transfer_) ||
        std::holds_alternative<transfer::AwaitingPresetAck>(transfer_)) {
        schedule_refresh(config_.retry_delay);
    } else {
        co_await request_current_tone();
    }
}

}  // namespace brindmoor::durud
