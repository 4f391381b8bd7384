/*
 * Runs the session as one loop over three inputs: commands, transport events and the keys of fired
 * timers. A handler is awaited to its end before the next input is taken, so handlers can share
 * the members without a second one starting at a suspension point. Handlers arm timers whose keys
 * return through the same loop. What listeners should know leaves through publish, which first
 * updates the session's record of what they hold.
 */
#include "durud/session/session_task.hpp"

#include <boost/asio/this_coro.hpp>

#include "durud/session/overloaded.hpp"

namespace brindmoor::durud {

// Members are initialised in the order of the header, not of this list. ports_ must stay declared
// before decoder_, whose clock copies ports_.timers; the parameter has been moved from by then.
// The clock holds its own shared pointer and does not refer to the session.
SessionTask::SessionTask(SessionPorts ports, const SessionConfig& config, EventSender events, TimerSender internal_tx,
                         TimerReceiver internal_rx)
    : ports_(std::move(ports)),
      param_sender_(config),
      decoder_({}, [timers = ports_.timers] { return timers->now(); }),
      uploader_(config, PresetEncoder{}),
      config_(config),
      events_(std::move(events)),
      internal_tx_(std::move(internal_tx)),
      profile_(std::make_unique<Durud40Profile>()),
      internal_rx_(std::move(internal_rx)) {}

boost::asio::awaitable<void> SessionTask::run(CommandReceiver commands) {
    executor_ = co_await boost::asio::this_coro::executor;
    // Subscribed before the first command is handled, so events caused by that command reach this
    // receiver.
    TransportEventReceiver transport_events = ports_.transport->subscribe();
    // Moves the receiver out of the member, so run() can be called once per session; a second call
    // would find the optional empty.
    TimerReceiver timer_keys = std::move(*internal_rx_);
    internal_rx_.reset();
    if (auto saved = ports_.saved_amps->load()) apply_link_event(link_event::AmpChosen{saved->name});

    FairInputs inputs(executor_, ports_.input_seed, std::move(commands), std::move(transport_events),
                      std::move(timer_keys));
    for (;;) {
        SessionInput input = co_await inputs.next();
        if (auto* command = std::get_if<0>(&input)) {
            if (!*command) co_return;
            co_await handle_command(std::move(**command));
        } else if (auto* event = std::get_if<1>(&input)) {
            if (!*event) {
                // Lagging means some events were lost while the channel is still open, so the loop
                // goes on. Other errors end the session.
                if (event->error().is_lagged()) continue;
                co_return;
            }
            co_await handle_transport_event(std::move(**event));
        } else if (auto* key = std::get_if<2>(&input)) {
            if (!*key) co_return;
            // Erased before the handler runs, because the handler may arm the same key again.
            // Erasing afterwards would drop the new timer's entry, and cancel_timer could no
            // longer find it.
            timer_tasks_.erase(**key);
            co_await handle_timer(**key);
        }
    }
}

boost::asio::awaitable<void> SessionTask::handle_command(SessionCommand command) {
    if (std::holds_alternative<command::StartScan>(command)) {
        listener_amps_.scan_asked();
        apply_link_event(link_event::ScanStarted{});
        (void)co_await ports_.transport->start_scan();
    } else if (std::holds_alternative<command::StopScan>(command)) {
        co_await ports_.transport->stop_scan();
        apply_link_event(link_event::ScanStopped{});
    } else if (auto* connect = std::get_if<command::Connect>(&command)) {
        listener_amps_.connect_asked(connect->device_id);
        apply_link_event(link_event::AmpChosen{connect->device_id});
        // Only failure is handled here; a link that comes up is reported by the transport as a
        // Connected event and goes to on_connected.
        if (auto result = co_await ports_.transport->connect(connect->device_id); !result) {
            publish(session_event::ConnectionError{result.error()});
            apply_link_event(link_event::ConnectFailed{});
        }
    } else if (std::holds_alternative<command::Disconnect>(command)) {
        // The link state is not touched here. It follows from the transport's Disconnected event,
        // which on_disconnected handles.
        co_await ports_.transport->disconnect();
    } else if (std::holds_alternative<command::Forget>(command)) {
        listener_amps_.forget_asked();
        ports_.saved_amps->clear();
        co_await ports_.transport->disconnect();
    } else if (auto* parameter = std::get_if<command::SendParameter>(&command)) {
        co_await send_parameter(*parameter);
    } else if (auto* toggle = std::get_if<command::ToggleEffect>(&command)) {
        co_await toggle_effect(*toggle);
    } else if (auto* swap = std::get_if<command::SwapEffect>(&command)) {
        co_await swap_effect(*swap);
    } else if (auto* send = std::get_if<command::SendTone>(&command)) {
        // Must come before the next line, which moves name and payload away. Without a link the
        // tone is not noted as sent, though send_tone still runs and gets the reply.
        if (is_connected(link_)) listener_tone_.sent(send->name, send->payload);
        co_await send_tone(std::move(send->payload), std::move(send->name), std::move(send->reply));
    } else if (std::holds_alternative<command::RequestFirmwareVersion>(command)) {
        co_await request_firmware_version();
    } else if (std::holds_alternative<command::ReportState>(command)) {
        report_state();
    }
}

boost::asio::awaitable<void> SessionTask::handle_transport_event(TransportEvent event) {
    if (const auto* adapter = event.get_if<TransportEvent::AdapterStateChanged>()) {
        // Stays empty for the other adapter states, so a change to one of them publishes that the
        // issue is gone.
        std::optional<BluetoothIssue> issue;
        if (adapter->state == AdapterState::PoweredOff) issue = BluetoothIssue::PoweredOff;
        if (adapter->state == AdapterState::Unauthorized) issue = BluetoothIssue::Unauthorized;
        bluetooth_issue_ = issue;
        publish(session_event::BluetoothIssue{issue});
    } else if (const auto* discovered = event.get_if<TransportEvent::Discovered>()) {
        publish(session_event::DeviceDiscovered{discovered->id, discovered->name, discovered->rssi});
    } else if (const auto* connected = event.get_if<TransportEvent::Connected>()) {
        on_connected(*connected);
    } else if (event.is<TransportEvent::Ready>()) {
        co_await on_ready();
    } else if (const auto* notification = event.get_if<TransportEvent::Notification>()) {
        co_await handle_notification(notification->bytes);
    } else if (const auto* disconnected = event.get_if<TransportEvent::Disconnected>()) {
        on_disconnected(disconnected->unexpected);
    } else if (const auto* error = event.get_if<TransportEvent::Error>()) {
        on_transport_error(error->message);
    }
}

// The lambdas are not coroutines themselves; they return the handler's awaitable, which is awaited
// here. The flush handler gets a reference into key, so key must outlive the await. It does in
// run(), where the input lives until the handler is done.
boost::asio::awaitable<void> SessionTask::handle_timer(const SessionTimer& key) {
    co_await std::visit(
        Overloaded{
            [&](const timer::UploaderStep& step) { return on_uploader_step(step.step); },
            [&](const timer::ParamFlush& flush) { return flush_pending_value(flush.key); },
            [&](const timer::VerificationDue&) { return verification_due(); },
            [&](const timer::RefreshDue&) { return on_refresh_due(); },
            [&](const timer::RefreshWatchdog&) { return on_refresh_watchdog(); },
            [&](const timer::DeferredDispatch&) { return dispatch_deferred(); },
            [&](const timer::QueuedToneTimeout&) { return on_queued_tone_timeout(); },
            [&](const timer::AutoReconnect&) { return on_auto_reconnect(); },
            [&](const timer::WatchdogTick&) { return on_watchdog_tick(); },
        },
        key);
}

boost::asio::awaitable<void> SessionTask::handle_notification(const Bytes& bytes) {
    notification_seen_ = true;
    last_notification_at_ = now();
    // Runs before decoding, so first contact is dealt with before the messages in these bytes are
    // handled.
    if (!amp_contact_) on_first_contact();
    // Compared with the state after feeding to detect the end of a series. In a series of three
    // notifications the first finds none open and the second leaves it open; the third finds it
    // open and closes it, so a deferred refresh is looked at then, after the completed messages
    // have been handled.
    const bool series_before = decoder_.reassembly_in_progress();
    decoder_.feed(bytes);
    while (auto message = decoder_.take_message()) co_await handle_message(*message);
    if (series_before && !decoder_.reassembly_in_progress()) co_await reevaluate_deferred_refresh();
}

// The listener records are updated before the send because the event is moved into it. Sending
// around this method would leave those records behind what listeners have heard.
void SessionTask::publish(SessionEvent event) {
    if (const auto* found = std::get_if<session_event::DeviceDiscovered>(&event)) listener_amps_.found(*found);
    if (const auto* phase = std::get_if<session_event::ConnectionPhase>(&event);
        phase && phase->phase == ConnectionPhase::Disconnected)
        listener_amps_.link_disconnected();
    if (const auto* reported = std::get_if<session_event::ToneReported>(&event)) listener_tone_.reported(reported->tone);
    (void)events_.send(std::move(event));
}

void SessionTask::log_durud(const std::string& message) { ports_.log->append("durud", message, ports_.ble_debug); }

// Passes true where the other two log methods pass ble_debug.
void SessionTask::log_tone(const std::string& message) { ports_.log->append("tone", message, true); }

void SessionTask::log_tone_debug(const std::string& message) { ports_.log->append("tone", message, ports_.ble_debug); }

// Reads the timer service's clock, as the decoder does, so deadlines, request times and chunk ages
// can be compared with one another.
MonoTime SessionTask::now() const { return ports_.timers->now(); }

}  // namespace brindmoor::durud
