// Tone transfer: the decision to send, queue or refuse a tone, the transfer state
// machine and the handlers of the uploader's timers and the amp's acknowledgements.
#include "durud/session/elapsed.hpp"
#include "durud/session/log_text.hpp"
#include "durud/session/session_task.hpp"

namespace brindmoor::durud {

namespace {

// An empty id becomes nullopt, so the transfer texts show it as nil or None instead of a blank.
ToneId tone_id_of(const DurudTonePayload& tone) {
    if (tone.meta.id.empty()) return std::nullopt;
    return tone.meta.id;
}

enum class SendAction { StartImmediately, DeferWhileSending, DeferWhileRefreshInFlight };

std::string send_action_name(SendAction action) {
    switch (action) {
        case SendAction::StartImmediately: return "StartImmediately";
        case SendAction::DeferWhileSending: return "DeferWhileSending";
        case SendAction::DeferWhileRefreshInFlight: break;
    }
    return "DeferWhileRefreshInFlight";
}

}  // namespace

// Refuses the tone when disconnected, queues it while an upload or an incoming chunk series is
// running, and otherwise starts the upload. A deferred tone's reply is answered with success at
// once, so there it means accepted, not landed; the reply of a started upload waits for the
// finished or timed-out event.
boost::asio::awaitable<void> SessionTask::send_tone(DurudTonePayload tone, std::string name,
                                                    std::optional<ToneSendReply> reply) {
    log_durud("send_tone " + name + ": connected=" + bool_text(is_connected(link_)) +
              " transfer=" + transfer_debug(transfer_));
    if (!is_connected(link_)) {
        log_durud("send_tone " + name + ": rejected, disconnected");
        if (reply) (void)std::move(*reply).send(std::unexpected(std::string("disconnected")));
        co_return;
    }
    param_sender_.cancel_pending_edits();
    const bool stale_reset = decoder_.reassembly_in_progress() && reset_stale_series();
    // Asked again after the reset, so that a stale series which was just dropped no longer defers
    // this tone.
    const bool multi = decoder_.reassembly_in_progress();
    bool awaiting = false;
    if (multi) {
        tone_request_at_.reset();
    } else {
        awaiting = tone_request_at_ && request_awaited(*tone_request_at_);
    }
    // A running upload takes precedence over an incoming series when both hold.
    const SendAction action = is_sending(transfer_) ? SendAction::DeferWhileSending
                              : multi               ? SendAction::DeferWhileRefreshInFlight
                                                    : SendAction::StartImmediately;
    log_tone("send_tone " + name + " (id=" + tone.meta.id + "): action=" + send_action_name(action) +
             " transfer=" + transfer_text(transfer_) + " awaiting_first_chunk=" + bool_text(awaiting) +
             " multi=" + bool_text(multi) + " stale_reset=" + bool_text(stale_reset));

    if (action != SendAction::StartImmediately) {
        // The tone must be in the uploader before the event is applied, because
        // apply_transfer_event looks there when the next state is Idle. During an upload the event
        // leaves the state alone, and the tone shows as queued only once that upload ends.
        const bool replaced = uploader_.queue(tone);
        apply_transfer_event(transfer_event::ToneSendQueued{tone_id_of(tone)});
        log_tone("send_tone " + name + ": deferred (" + (replaced ? "REPLACED the queued tone" : "queued") +
                 "), retry armed in " + compact_duration(config_.stale_chunk_age));
        // One timer retries the dispatch, the other limits how long the tone may stay queued.
        schedule_timer(timer::DeferredDispatch{}, config_.stale_chunk_age);
        schedule_timer(timer::QueuedToneTimeout{}, config_.tone_send_timeout);
        if (reply) (void)std::move(*reply).send({});
        co_return;
    }

    // The number of a request still waiting for its first chunk is recorded as invalidated before
    // it is cleared; the reverse order would lose it.
    if (awaiting && tone_request_seq_) {
        invalidated_request_seqs_.insert(*tone_request_seq_);
        tone_request_seq_.reset();
        tone_request_at_.reset();
    }
    // The pending refresh is dropped here; the uploader schedules a new one when the upload ends
    // with no tone queued.
    cancel_timer(timer::RefreshDue{});
    cancel_timer(timer::RefreshWatchdog{});
    refresh_deadline_.reset();
    refresh_deferred_ = false;
    // A reply still pending from an earlier upload is dropped unanswered.
    pending_tone_reply_ = std::move(reply);
    // The state must be Sending before the uploader's actions run, since the later dispatched
    // event has an effect in that state only.
    apply_transfer_event(transfer_event::ToneSendStarted{tone_id_of(tone)});
    replace_local_tone_ = true;
    log_durud("send_tone " + name + ": starting upload");
    co_await run_actions(uploader_.start(tone));
}

// Sends the queued tone once the link is up, no upload is running and the quiet window after a
// stale reset has passed. Otherwise the tone stays queued.
boost::asio::awaitable<void> SessionTask::dispatch_deferred() {
    const MonoTime at = now();
    const auto recent = [&](const std::optional<MonoTime>& instant) {
        return instant && elapsed_since(*instant, at) < config_.quiet_window;
    };
    // Notifications at or after the reset prolong the quiet time. With a window of 500 ms, a reset
    // at 0 and a last notification at 400, dispatch is blocked until 900; a notification from
    // before the reset does not count.
    const bool blocked = recent(last_stale_reset_at_) ||
                         (last_stale_reset_at_ && last_notification_at_ &&
                          *last_notification_at_ >= *last_stale_reset_at_ && recent(last_notification_at_));
    if (blocked) {
        if (uploader_.has_queued()) {
            log_tone("deferred dispatch blocked by the post-stale quiet window; retrying in " +
                     compact_duration(config_.retry_delay));
            schedule_timer(timer::DeferredDispatch{}, config_.retry_delay);
        }
        co_return;
    }
    const bool sending = is_sending(transfer_);
    // Read before take_queued empties the slot, so the log line below still appears for a
    // dispatched tone.
    const bool queued_on_entry = uploader_.has_queued();
    SessionActions actions;
    std::string outcome = "Unavailable";
    if (!sending && is_connected(link_) && queued_on_entry) {
        actions.emplace_back(session_action::SendDeferredTone{*uploader_.take_queued()});
        outcome = "Dispatched";
    }
    if (queued_on_entry)
        log_tone("deferred dispatch: " + outcome + " (connected=" + bool_text(is_connected(link_)) +
                 " sending=" + bool_text(sending) + ")");
    co_await run_actions(std::move(actions));
    // Checked after the actions have run: a tone that is still queued, or queued again, keeps its
    // timeout.
    if (!uploader_.has_queued()) cancel_timer(timer::QueuedToneTimeout{});
}

// Adds the queued-tone rule to the state machine: Idle becomes Queued while the uploader holds a
// tone. If tone A finishes with B waiting, the state goes straight to queued(B). The pending reply
// is settled after the new state has been stored and published.
void SessionTask::apply_transfer_event(const TransferEvent& event) {
    TransferState next = next_transfer_state(transfer_, event, link_);
    if (std::holds_alternative<transfer::Idle>(next) && uploader_.has_queued())
        next = transfer::Queued{tone_id_of(*uploader_.queued_tone())};
    log_transfer_transition(next);

    if (std::holds_alternative<transfer_event::ToneSendFinished>(event) && pending_tone_reply_) {
        log_tone_debug("tone send finished, resolving ack");
        (void)std::move(*pending_tone_reply_).send({});
        pending_tone_reply_.reset();
    }
    if (std::holds_alternative<transfer_event::ToneSendTimedOut>(event)) {
        log_tone("tone send TIMED OUT after " + compact_duration(config_.tone_send_timeout) +
                 " (ack pending=" + bool_text(pending_tone_reply_.has_value()) + ")");
        // A tone that timed out in the queue had its reply answered when it was queued, so there
        // may be nothing to settle here.
        if (pending_tone_reply_) {
            (void)std::move(*pending_tone_reply_).send(std::unexpected(std::string("tone send timed out")));
            pending_tone_reply_.reset();
        }
    }
}

// Besides logging, this stores the new state and publishes it. An equal state does nothing, but
// queued(A) to queued(B) counts as a change because the ids are compared.
void SessionTask::log_transfer_transition(const TransferState& next) {
    if (next == transfer_) return;
    const TransferState previous = std::exchange(transfer_, next);
    // The id outlives the Sending state: after sending(A), the awaiting states carry no id of
    // their own but are still published with A. Idle and Refreshing clear it.
    if (const auto* queued = std::get_if<transfer::Queued>(&next)) transfer_tone_id_ = queued->tone_id;
    if (const auto* sending = std::get_if<transfer::Sending>(&next)) transfer_tone_id_ = sending->tone_id;
    if (std::holds_alternative<transfer::Idle>(next) || std::holds_alternative<transfer::Refreshing>(next))
        transfer_tone_id_.reset();
    log_tone("transfer " + transfer_text(previous) + " -> " + transfer_text(next) +
             " (unlanded=" + bool_text(is_unlanded(next)) + ")");
    publish(session_event::ToneTransfer{next, transfer_tone_id_});
}

boost::asio::awaitable<void> SessionTask::on_uploader_step(timer::UploadStep step) {
    switch (step) {
        case timer::UploadStep::AckWait: co_await run_actions(uploader_.on_ack_wait_over()); break;
        case timer::UploadStep::PresetSwitch: co_await run_actions(uploader_.on_preset_switch_due()); break;
        case timer::UploadStep::Finish: co_await run_actions(uploader_.finish_upload()); break;
        case timer::UploadStep::Stall: co_await run_actions(uploader_.on_stall()); break;
    }
}

boost::asio::awaitable<void> SessionTask::on_queued_tone_timeout() {
    // A timeout that fires after the tone has left the queue is ignored.
    if (!std::holds_alternative<transfer::Queued>(transfer_)) co_return;
    log_tone("queued tone TIMED OUT after " + compact_duration(config_.tone_send_timeout) +
             ": never reached the amp");
    // The queue is emptied before the timed-out event is applied; otherwise apply_transfer_event
    // would turn the resulting Idle back into Queued.
    SessionActions actions = uploader_.cancel_upload();
    actions.emplace_back(session_action::ReportConnectionError{std::string(kQueuedTimeoutErrorText)});
    actions.emplace_back(session_action::ApplyTransferEvent{transfer_event::ToneSendTimedOut{}});
    actions.emplace_back(session_action::ScheduleRefresh{config_.post_send_refresh_delay});
    co_await run_actions(std::move(actions));
}

boost::asio::awaitable<void> SessionTask::on_chunk_ack() { co_await run_actions(uploader_.on_chunk_ack()); }

// An acknowledgement that comes while one is awaited belongs to this session's upload and advances
// it. In other states it leads to a refresh instead.
boost::asio::awaitable<void> SessionTask::on_preset_ack() {
    if (std::holds_alternative<transfer::AwaitingPresetAck>(transfer_)) {
        apply_transfer_event(transfer_event::ToneSendPresetAckReceived{});
        co_return;
    }
    schedule_refresh(config_.first_chunk_window);
}

}  // namespace brindmoor::durud
