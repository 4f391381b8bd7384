// The link's phases, model detection, link-ready requests, the watchdog, link loss,
// the auto-reconnect and the report of the link's state.
#include "durud/session/elapsed.hpp"
#include "durud/session/log_text.hpp"
#include "durud/session/session_task.hpp"
#include "durud/session/state_report.hpp"

namespace brindmoor::durud {

// The phase is published only when the state changed, and a different name in the same state
// counts as a change. The transfer reset looks at the new state alone, so ScanStarted during a
// scan resets the transfer again but publishes nothing.
void SessionTask::apply_link_event(const LinkEvent& event) {
    LinkState next = next_link_state(link_, event);
    const bool changed = next != link_;
    link_ = std::move(next);
    if (resets_transfer(link_)) log_transfer_transition(transfer::Idle{});
    if (changed) publish(session_event::ConnectionPhase{phase_of(link_)});
}

// LinkUp leads to Connecting, not Connected: the link counts as connected only once the amp
// answers, through on_first_contact. The model is kept here because on_ready picks the profile by
// it.
void SessionTask::on_connected(const TransportEvent::Connected& connected) {
    model_ = detect_model(connected.name);
    log_durud("transport connected id=" + connected.id + " name=" + connected.name +
              " model=" + std::string(amp_model_name(model_)));
    apply_link_event(link_event::LinkUp{connected.name});
}

boost::asio::awaitable<void> SessionTask::on_ready() {
    log_durud("link ready (model=" + std::string(amp_model_name(model_)) +
              "): requesting firmware + current tone, starting watchdog");
    // The profile has to match the detected model before any request goes out; until here
    // reset_link's fallback is in place.
    profile_ = ports_.profiles(model_);
    amp_contact_ = false;
    watchdog_armed_ = true;
    replace_local_tone_ = true;
    co_await request_firmware_version();
    co_await request_current_tone();
    // Ticks are counted from after both requests, so the time spent sending them does not use up
    // the watchdog's allowance.
    watchdog_ticks_ = 0;
    schedule_timer(timer::WatchdogTick{}, config_.watchdog_tick);
}

// AmpAnswered turns WaitingForAmp or Connecting into Connected under the same name and leaves
// other states alone.
void SessionTask::on_first_contact() {
    amp_contact_ = true;
    publish(session_event::AmpContact{});
    apply_link_event(link_event::AmpAnswered{});
    apply_transfer_event(transfer_event::AmpFirstDataReceived{});
}

void SessionTask::on_disconnected(bool unexpected) {
    log_durud("transport disconnected unexpected=" + bool_text(unexpected));
    // Read and cleared at once, so the mark set by on_watchdog_tick counts for one disconnect
    // only. It lets a teardown the watchdog asked for reconnect even when it is reported as
    // expected.
    const bool requested = watchdog_teardown_;
    watchdog_teardown_ = false;
    apply_link_event(link_event::LinkDown{});
    reset_link();
    if (unexpected || requested) {
        log_durud("scheduling auto-reconnect in " + compact_duration(config_.reconnect_delay) +
                  " (watchdog_requested=" + bool_text(requested) + ")");
        // Must come after reset_link, which cancels all timers and would take this one with them.
        schedule_timer(timer::AutoReconnect{}, config_.reconnect_delay);
    }
}

// Unlike on_disconnected, a failed connect schedules no reconnect.
void SessionTask::on_transport_error(const std::string& message) {
    log_durud("transport connect failed: " + message);
    publish(session_event::ConnectionError{message});
    apply_link_event(link_event::ConnectFailed{});
    reset_link();
}

boost::asio::awaitable<void> SessionTask::on_auto_reconnect() {
    const auto saved = ports_.saved_amps->load();
    if (!saved) {
        log_durud("auto-reconnect: no saved amp, staying disconnected");
        co_return;
    }
    log_durud("auto-reconnect: trying saved amp id=" + saved->id + " name=" + saved->name);
    // Entered before connecting, so the phase shows WaitingForAmp with the saved name;
    // next_link_state ignores it unless the link is disconnected.
    apply_link_event(link_event::AmpChosen{saved->name});
    const auto started = co_await ports_.transport->connect_saved(saved->id);
    // The call must succeed and its value must be true; an error and a plain false both fall
    // through to the scan.
    if (started && *started) co_return;
    log_durud("auto-reconnect: saved amp unavailable, falling back to scan");
    (void)co_await ports_.transport->start_scan();
}

// The shown tone is worked out from the current local effects, so edits made since the last report
// are in it. A report without events is not published.
void SessionTask::report_state() {
    log_durud("reporting the link's state to a new listener");
    session_event::StateReport report = state_report(StandingState{
        .bluetooth_issue = bluetooth_issue_,
        .phase = phase_of(link_),
        .found_amps = listener_amps_.listed(),
        .chosen_amp_name = listener_amps_.chosen_name(),
        .amp_contact = amp_contact_,
        .firmware_version = firmware_version_,
        .reported_tone = listener_tone_.reported_tone(),
        .shown_tone = listener_tone_.shown(local_tone_.effects),
        .transfer = transfer_,
        .transfer_tone_id = transfer_tone_id_,
    });
    if (!report.events.empty()) publish(std::move(report));
}

// Returns true only if a series was dropped, and only then records the time; a series that is
// still fresh is left alone.
bool SessionTask::reset_stale_series() {
    if (!decoder_.reset_if_stale(now(), config_.stale_chunk_age)) return false;
    last_stale_reset_at_ = now();
    return true;
}

boost::asio::awaitable<void> SessionTask::on_watchdog_tick() {
    ++watchdog_ticks_;
    const bool multi = decoder_.reassembly_in_progress();
    bool stale_reset = false;
    // While a series is being reassembled, the request time is dropped and only a stale reset
    // leads to a new request.
    if (multi) {
        tone_request_at_.reset();
        stale_reset = reset_stale_series();
    }
    const bool checksum_failed = decoder_.chunk_checksum_failed();
    // Cleared as soon as it is read, so one failed checksum prompts at most one repeat.
    decoder_.clear_chunk_checksum_failed();
    if (checksum_failed) tone_request_at_.reset();
    const bool awaited = tone_request_at_ && request_awaited(*tone_request_at_);

    // Returning without a new timer ends the watchdog: either it was disarmed or the local copy
    // holds a tone. The decoder checks above still run on this last tick.
    if (!watchdog_armed_ || !local_tone_.effects.empty()) co_return;
    // The two limits differ by one: with both set to 5, a silent link is torn down on tick 5, one
    // that has sent notifications on tick 6.
    if (watchdog_ticks_ > config_.watchdog_max_ticks ||
        (watchdog_ticks_ >= config_.watchdog_silent_ticks && !notification_seen_)) {
        log_durud("watchdog: no amp progress, tearing link down to reconnect");
        // Set before the wait, so that on_disconnected finds it whenever the disconnect is
        // handled.
        watchdog_teardown_ = true;
        co_await ports_.transport->disconnect();
        co_return;
    }
    const bool ask_again = multi ? stale_reset : (checksum_failed || !awaited);
    if (ask_again) co_await request_current_tone();
    schedule_timer(timer::WatchdogTick{}, config_.watchdog_tick);
}

void SessionTask::reset_link() {
    cancel_all_timers();
    // Whoever waits for the tone gets an error instead of waiting on a reply that cannot come over
    // this link.
    if (pending_tone_reply_) {
        (void)std::move(*pending_tone_reply_).send(std::unexpected(std::string("connection lost")));
        pending_tone_reply_.reset();
    }
    tone_request_seq_.reset();
    invalidated_request_seqs_.clear();
    (void)uploader_.cancel_upload();
    param_sender_.cancel_pending_edits();
    decoder_.reset();
    local_tone_ = {};
    firmware_version_.reset();
    listener_tone_.cleared();
    replace_local_tone_ = true;
    tone_request_at_.reset();
    last_stale_reset_at_.reset();
    last_notification_at_.reset();
    refresh_deadline_.reset();
    notification_seen_ = false;
    refresh_deferred_ = false;
    amp_contact_ = false;
    watchdog_armed_ = false;
    model_ = AmpModel::Unknown;
    // Live edits dereference profile_ without a check, so a profile has to be in place even with
    // no link.
    profile_ = std::make_unique<Durud40Profile>();
    log_transfer_transition(transfer::Idle{});
}

}  // namespace brindmoor::durud
