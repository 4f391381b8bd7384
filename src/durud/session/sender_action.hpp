#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "durud/codec/bytes.hpp"
#include "durud/session/session_config.hpp"
#include "durud/session/session_timer.hpp"

namespace brindmoor::durud {

namespace sender_action {
// Write one live message.
struct Send {
    std::uint8_t cmd = 0;
    std::uint8_t sub = 0;
    Bytes body;
    bool operator==(const Send&) const = default;
};
// Ask the amp for its current tone.
struct RequestCurrentTone {
    bool operator==(const RequestCurrentTone&) const = default;
};
// Arm (or re-arm) the flush timer of one parameter.
struct ScheduleFlush {
    ParamKey key;
    Duration delay{};
    bool operator==(const ScheduleFlush&) const = default;
};
// Cancel the flush timer of one parameter.
struct CancelTimer {
    ParamKey key;
    bool operator==(const CancelTimer&) const = default;
};
// Arm (or re-arm) the read-back verification timer.
struct ScheduleVerification {
    Duration delay{};
    bool operator==(const ScheduleVerification&) const = default;
};
}  // namespace sender_action

using SenderAction = std::variant<sender_action::Send, sender_action::RequestCurrentTone, sender_action::ScheduleFlush,
                                  sender_action::CancelTimer, sender_action::ScheduleVerification>;
using SenderActions = std::vector<SenderAction>;

}  // namespace brindmoor::durud
