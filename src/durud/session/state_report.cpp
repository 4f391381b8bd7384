/*
 * Replays the standing state as a list of events for a new listener, skipping each field that is
 * still at its starting value. The order is fixed: the link first, then the amp, its tones and the
 * transfer.
 */
#include "durud/session/state_report.hpp"

namespace brindmoor::durud {

namespace {

// The shown tone is news only where its name or its slots are not the report's.
bool differs_from_report(const DurudTonePayload& shown, const std::optional<DurudTonePayload>& reported) {
    return !reported || shown.meta.name != reported->meta.name || shown.sigpath != reported->sigpath;
}

}  // namespace

session_event::StateReport state_report(const StandingState& state) {
    namespace event = session_event;
    std::vector<event::ReportedEvent> events;
    if (state.bluetooth_issue) events.emplace_back(event::BluetoothIssue{state.bluetooth_issue});
    if (state.phase != ConnectionPhase::Disconnected) events.emplace_back(event::ConnectionPhase{state.phase});
    for (const auto& amp : state.found_amps) events.emplace_back(amp);
    if (state.chosen_amp_name) events.emplace_back(event::AmpName{*state.chosen_amp_name});
    if (state.amp_contact) events.emplace_back(event::AmpContact{});
    if (state.firmware_version) events.emplace_back(event::FirmwareVersion{*state.firmware_version});
    if (state.reported_tone) events.emplace_back(event::ToneReported{*state.reported_tone});
    // Comes after the report, so a listener ends on the edited tone: a report named Lead and a
    // shown tone named Lead 2 yield both events.
    if (state.shown_tone && differs_from_report(*state.shown_tone, state.reported_tone))
        events.emplace_back(event::ShownTone{*state.shown_tone});
    // The id travels beside the state because the two awaiting states carry none.
    if (!std::holds_alternative<transfer::Idle>(state.transfer))
        events.emplace_back(event::ToneTransfer{state.transfer, state.transfer_tone_id});
    return event::StateReport{std::move(events)};
}

}  // namespace brindmoor::durud
