#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "durud/codec/tone.hpp"
#include "runtime/one_shot.hpp"

namespace brindmoor::durud {

// The answer to a tone send: nothing on success, a text on failure.
using ToneSendResult = std::expected<void, std::string>;
using ToneSendReply = runtime::OneShot<ToneSendResult>::Sender;

namespace command {
struct StartScan {};
struct StopScan {};
struct Connect {
    std::string device_id;
};
struct Disconnect {};
struct Forget {};
struct SendParameter {
    std::string dsp_id;
    std::uint64_t index = 0;
    float value = 0.0f;
};
struct ToggleEffect {
    std::string dsp_id;
    bool active = false;
};
struct SwapEffect {
    std::string old_dsp_id;
    std::string new_dsp_id;
    std::optional<std::vector<float>> params;
};
struct SendTone {
    DurudTonePayload payload;
    std::string name;
    ToneSendReply reply;
};
struct RequestFirmwareVersion {};
// Publishes a StateReport: the state as it stands, for a listener that has just
// started listening and knows only a disconnected link without Bluetooth issue, amps
// or tone.
struct ReportState {};
}  // namespace command

// What the session accepts. Only SendTone carries a reply.
using SessionCommand =
    std::variant<command::StartScan, command::StopScan, command::Connect, command::Disconnect,
                 command::Forget, command::SendParameter, command::ToggleEffect, command::SwapEffect,
                 command::SendTone, command::RequestFirmwareVersion, command::ReportState>;

}  // namespace brindmoor::durud
