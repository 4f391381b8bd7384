/*
 * Describes session work as plain values: a planner returns a list, and SessionTask::run_actions
 * carries it out from front to back, finishing one step before it starts the next. The steps hold
 * data and no behaviour, so their place in the list decides what has happened by the time a later
 * step runs. Uploader timer steps name an upload step, which run_actions wraps into the key of a
 * session timer.
 */
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "durud/codec/bytes.hpp"
#include "durud/codec/tone.hpp"
#include "durud/session/session_config.hpp"
#include "durud/session/session_timer.hpp"
#include "durud/session/transfer_state.hpp"

namespace brindmoor::durud {

namespace session_action {
// The bytes go to the transport as they stand; run_actions adds no framing or sequence number,
// unlike SendPresetSwitch, which goes through transmit.
struct WriteBlock {
    Bytes block;
    bool operator==(const WriteBlock&) const = default;
};
struct SendPresetSwitch {
    bool operator==(const SendPresetSwitch&) const = default;
};
struct ArmUploaderTimer {
    timer::UploadStep step{};
    Duration delay{};
    bool operator==(const ArmUploaderTimer&) const = default;
};
struct CancelUploaderTimer {
    timer::UploadStep step{};
    bool operator==(const CancelUploaderTimer&) const = default;
};
// Has no operator==, so a SessionAction cannot be compared with == although its other alternatives
// can.
struct ApplyTransferEvent {
    TransferEvent event;
};
struct ScheduleRefresh {
    Duration delay{};
    bool operator==(const ScheduleRefresh&) const = default;
};
struct ApplySentTone {
    DurudTonePayload tone;
    bool operator==(const ApplySentTone&) const = default;
};
struct ReportConnectionError {
    std::string message;
    bool operator==(const ReportConnectionError&) const = default;
};
struct SendDeferredTone {
    DurudTonePayload tone;
    bool operator==(const SendDeferredTone&) const = default;
};
struct DispatchDeferred {
    bool operator==(const DispatchDeferred&) const = default;
};
}  // namespace session_action

// One planned step of the session; planners return ordered lists of them.
using SessionAction =
    std::variant<session_action::WriteBlock, session_action::SendPresetSwitch, session_action::ArmUploaderTimer,
                 session_action::CancelUploaderTimer, session_action::ApplyTransferEvent,
                 session_action::ScheduleRefresh, session_action::ApplySentTone,
                 session_action::ReportConnectionError, session_action::SendDeferredTone,
                 session_action::DispatchDeferred>;
using SessionActions = std::vector<SessionAction>;

}  // namespace brindmoor::durud
