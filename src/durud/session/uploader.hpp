#pragma once

#include <deque>
#include <optional>
#include <string_view>

#include "durud/codec/preset_encoder.hpp"
#include "durud/codec/tone.hpp"
#include "durud/session/session_action.hpp"
#include "durud/session/session_config.hpp"

namespace brindmoor::durud {

inline constexpr std::string_view kStallErrorText = "Tone send failed - Bluetooth Audio may be causing interference";
inline constexpr std::string_view kQueuedTimeoutErrorText = "Tone send failed - the amp stopped responding";

// Uploads one tone as preset chunks paced by the amp's acknowledgements and keeps
// at most one tone waiting. It only plans: every method returns the actions the
// session runs, and none of them waits.
class Uploader {
public:
    Uploader(const SessionConfig& config, PresetEncoder encoder);

    // Starts uploading `tone`; the actions reset an earlier upload, write the first
    // block and arm the stall timer.
    SessionActions start(const DurudTonePayload& tone);
    SessionActions send_next_block();
    // A chunk acknowledgement: releases the next block when one is awaited.
    SessionActions on_chunk_ack();
    SessionActions on_ack_wait_over();
    SessionActions on_preset_switch_due() const;
    SessionActions finish_upload();
    SessionActions on_stall();
    SessionActions reset_uploader();
    SessionActions cancel_upload();

    // Puts the tone into the queue slot; true when it replaced a queued tone.
    bool queue(const DurudTonePayload& tone);
    std::optional<DurudTonePayload> take_queued();
    bool has_queued() const { return queued_tone_.has_value(); }
    const std::optional<DurudTonePayload>& queued_tone() const { return queued_tone_; }
    const std::optional<DurudTonePayload>& current_tone() const { return current_tone_; }

private:
    SessionActions after_upload_ended();

    std::deque<Bytes> blocks_;
    std::optional<DurudTonePayload> current_tone_;
    std::optional<DurudTonePayload> queued_tone_;
    Duration post_send_refresh_delay_;
    std::size_t chunk_size_ = 128;
    Duration preset_switch_delay_;
    Duration finish_delay_;
    Duration chunk_ack_wait_;
    Duration tone_send_timeout_;
    PresetEncoder encoder_;
    bool awaiting_ack_ = false;
    bool switch_pending_ = false;
};

}  // namespace brindmoor::durud
