#pragma once

// The session task's private declarations: one class whose handlers are spread
// over the files named beside each group.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "durud/codec/decoder.hpp"
#include "durud/codec/profiles.hpp"
#include "durud/session/fair_inputs.hpp"
#include "durud/session/link_state.hpp"
#include "durud/session/listener_amps.hpp"
#include "durud/session/listener_tone.hpp"
#include "durud/session/local_tone.hpp"
#include "durud/session/param_sender.hpp"
#include "durud/session/session_action.hpp"
#include "durud/session/session_command.hpp"
#include "durud/session/session_config.hpp"
#include "durud/session/session_handle.hpp"
#include "durud/session/session_ports.hpp"
#include "durud/session/transfer_state.hpp"
#include "durud/session/uploader.hpp"
#include "runtime/timer.hpp"

namespace brindmoor::durud {

class SessionTask {
public:
    SessionTask(SessionPorts ports, const SessionConfig& config, EventSender events, TimerSender internal_tx,
                TimerReceiver internal_rx);

    // Runs until one of the input channels closes. Must run on a strand.
    boost::asio::awaitable<void> run(CommandReceiver commands);

private:
    using Awaitable = boost::asio::awaitable<void>;

    // session_task.cpp: routing, notifications, publishing, logging.
    Awaitable handle_command(SessionCommand command);
    Awaitable handle_transport_event(TransportEvent event);
    Awaitable handle_timer(const SessionTimer& key);
    Awaitable handle_notification(const Bytes& bytes);
    // Publishes the event and keeps what a listener holds after hearing it.
    void publish(SessionEvent event);
    void log_durud(const std::string& message);
    void log_tone(const std::string& message);
    void log_tone_debug(const std::string& message);
    MonoTime now() const;

    // link_lifecycle.cpp
    void apply_link_event(const LinkEvent& event);
    void on_connected(const TransportEvent::Connected& connected);
    Awaitable on_ready();
    void on_first_contact();
    void on_disconnected(bool unexpected);
    void on_transport_error(const std::string& message);
    void report_state();
    Awaitable on_auto_reconnect();
    Awaitable on_watchdog_tick();
    void reset_link();
    // Drops a chunk series older than the stale age; true when one was dropped.
    bool reset_stale_series();

    // tone_transfer.cpp
    Awaitable send_tone(DurudTonePayload tone, std::string name, std::optional<ToneSendReply> reply);
    Awaitable dispatch_deferred();
    void apply_transfer_event(const TransferEvent& event);
    void log_transfer_transition(const TransferState& next);
    Awaitable on_uploader_step(timer::UploadStep step);
    Awaitable on_queued_tone_timeout();
    Awaitable on_chunk_ack();
    Awaitable on_preset_ack();

    // session_actions.cpp: timers, action lists, transmit, refresh.
    void schedule_timer(const SessionTimer& key, Duration delay);
    void cancel_timer(const SessionTimer& key);
    void cancel_all_timers();
    Awaitable run_actions(SessionActions actions);
    Awaitable transmit(std::uint8_t cmd, std::uint8_t sub, const Bytes& body);
    void schedule_refresh(Duration delay);
    Awaitable request_current_tone();
    Awaitable request_firmware_version();
    Awaitable on_refresh_due();
    Awaitable on_refresh_watchdog();
    Awaitable reevaluate_deferred_refresh();
    bool request_awaited(MonoTime at) const;

    // live_edits.cpp
    Awaitable send_parameter(const command::SendParameter& edit);
    Awaitable toggle_effect(const command::ToggleEffect& edit);
    Awaitable swap_effect(const command::SwapEffect& edit);
    void edit_prologue();
    // True (and logged) when the edit's message cannot go out in one block: such an
    // edit changes nothing, so the local copy keeps matching the amp.
    bool refuse_oversized_edit(const Bytes& body);
    Awaitable flush_pending_value(const ParamKey& key);
    Awaitable verification_due();
    Awaitable run_sender_actions(SenderActions actions);
    void spawn_sender_actions(SenderActions actions);
    void spawn_write(Bytes block);

    // received_messages.cpp
    Awaitable handle_message(const DecodedMessage& message);
    Awaitable on_current_tone(const DecodedMessage& message);
    Awaitable on_swap_message(const Bytes& body);
    Awaitable refresh_after_empty_report();
    std::string report_name(const AmpPreset& preset) const;
    DurudTonePayload reported_tone(const std::string& name) const;

    SessionPorts ports_;
    boost::asio::any_io_executor executor_;

    ParamSender param_sender_;
    std::optional<ToneSendReply> pending_tone_reply_;
    LinkState link_ = link::Disconnected{};
    TransferState transfer_ = transfer::Idle{};
    ToneId transfer_tone_id_;
    FrameDecoder decoder_;
    LocalTone local_tone_;
    // What the session last published of the link, for report_state(): none until known.
    std::optional<BluetoothIssue> bluetooth_issue_;
    std::optional<std::string> firmware_version_;
    ListenerAmps listener_amps_;
    ListenerTone listener_tone_;
    bool replace_local_tone_ = true;
    Uploader uploader_;
    SessionConfig config_;
    std::optional<MonoTime> tone_request_at_;
    std::optional<MonoTime> last_stale_reset_at_;
    std::optional<MonoTime> last_notification_at_;
    std::optional<MonoTime> refresh_deadline_;
    std::unordered_set<std::uint8_t> invalidated_request_seqs_;
    std::optional<std::uint8_t> tone_request_seq_;
    EventSender events_;
    TimerSender internal_tx_;
    std::unordered_map<SessionTimer, runtime::Timer, SessionTimerHash> timer_tasks_;
    std::unique_ptr<AmpProfile> profile_;
    std::optional<TimerReceiver> internal_rx_;
    std::uint64_t watchdog_ticks_ = 0;
    bool notification_seen_ = false;
    bool refresh_deferred_ = false;
    bool amp_contact_ = false;
    bool watchdog_armed_ = false;
    bool watchdog_teardown_ = false;
    AmpModel model_ = AmpModel::Unknown;
    std::uint8_t message_seq_ = 1;
};

}  // namespace brindmoor::durud
