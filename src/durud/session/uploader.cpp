/*
 * Steps one tone upload forward and keeps at most one further tone waiting. The methods perform no
 * I/O: they change the uploader's own state and return actions, which the caller must run in
 * order. Blocks go out one at a time, each released by an acknowledgement or by the end of its
 * wait; then come the preset switch and the finish, each after a delay. A stall timer limits the
 * upload as a whole.
 */
#include "durud/session/uploader.hpp"

#include <algorithm>

namespace brindmoor::durud {

namespace {

using timer::UploadStep;

void append(SessionActions& to, SessionActions&& from) { std::ranges::move(from, std::back_inserter(to)); }

}  // namespace

Uploader::Uploader(const SessionConfig& config, PresetEncoder encoder)
    : post_send_refresh_delay_(config.post_send_refresh_delay),
      preset_switch_delay_(config.preset_switch_delay),
      finish_delay_(config.finish_delay),
      chunk_ack_wait_(config.chunk_ack_wait),
      tone_send_timeout_(config.tone_send_timeout),
      encoder_(std::move(encoder)) {}

SessionActions Uploader::start(const DurudTonePayload& tone) {
    // Starting a tone discards the one in the queue, so a queued tone has to be taken out before
    // it is sent.
    queued_tone_.reset();
    current_tone_ = tone;
    SessionActions actions = reset_uploader();
    // A tone too large to encode sends nothing; the stall timer then reports the failure.
    if (auto blocks = encoder_.encode_preset_advancing(tone, true, chunk_size_)) {
        for (auto& block : *blocks) blocks_.push_back(std::move(block));
        switch_pending_ = true;
    }
    append(actions, send_next_block());
    actions.emplace_back(session_action::ArmUploaderTimer{UploadStep::Stall, tone_send_timeout_});
    return actions;
}

// With two blocks, start writes the first, the next call writes the second, and the one after arms
// the preset switch. Further calls return nothing, because the flag is cleared.
SessionActions Uploader::send_next_block() {
    if (!blocks_.empty()) {
        Bytes block = std::move(blocks_.front());
        blocks_.pop_front();
        awaiting_ack_ = true;
        return {session_action::WriteBlock{std::move(block)},
                session_action::ArmUploaderTimer{UploadStep::AckWait, chunk_ack_wait_}};
    }
    if (switch_pending_) {
        switch_pending_ = false;
        return {session_action::ArmUploaderTimer{UploadStep::PresetSwitch, preset_switch_delay_}};
    }
    return {};
}

SessionActions Uploader::on_chunk_ack() {
    if (!awaiting_ack_) return {};
    awaiting_ack_ = false;
    SessionActions actions{session_action::CancelUploaderTimer{UploadStep::AckWait}};
    append(actions, send_next_block());
    return actions;
}

// Silence is treated like an acknowledgement: the upload moves on without repeating the block.
SessionActions Uploader::on_ack_wait_over() {
    if (!awaiting_ack_) return {};
    awaiting_ack_ = false;
    return send_next_block();
}

SessionActions Uploader::on_preset_switch_due() const {
    return {session_action::SendPresetSwitch{},
            session_action::ApplyTransferEvent{transfer_event::ToneSendDispatched{}},
            session_action::ArmUploaderTimer{UploadStep::Finish, finish_delay_}};
}

SessionActions Uploader::finish_upload() {
    SessionActions actions{session_action::CancelUploaderTimer{UploadStep::Stall}};
    // The tone is copied into the action before after_upload_ended clears it.
    if (current_tone_) actions.emplace_back(session_action::ApplySentTone{*current_tone_});
    actions.emplace_back(session_action::ApplyTransferEvent{transfer_event::ToneSendFinished{}});
    append(actions, reset_uploader());
    append(actions, after_upload_ended());
    return actions;
}

SessionActions Uploader::on_stall() {
    if (!current_tone_) return {};
    SessionActions actions{session_action::ReportConnectionError{std::string(kStallErrorText)},
                           session_action::ApplyTransferEvent{transfer_event::ToneSendTimedOut{}}};
    append(actions, reset_uploader());
    actions.emplace_back(session_action::CancelUploaderTimer{UploadStep::Stall});
    append(actions, after_upload_ended());
    return actions;
}

// With a tone waiting, the refresh is left out and the dispatch comes first.
SessionActions Uploader::after_upload_ended() {
    current_tone_.reset();
    if (queued_tone_) return {session_action::DispatchDeferred{}};
    return {session_action::ScheduleRefresh{post_send_refresh_delay_}};
}

// Leaves the stall timer and both tones alone; callers that end an upload deal with those
// themselves.
SessionActions Uploader::reset_uploader() {
    blocks_.clear();
    awaiting_ack_ = false;
    switch_pending_ = false;
    return {session_action::CancelUploaderTimer{UploadStep::AckWait},
            session_action::CancelUploaderTimer{UploadStep::PresetSwitch},
            session_action::CancelUploaderTimer{UploadStep::Finish}};
}

// Unlike on_stall, this drops the queued tone as well.
SessionActions Uploader::cancel_upload() {
    SessionActions actions = reset_uploader();
    actions.emplace_back(session_action::CancelUploaderTimer{UploadStep::Stall});
    current_tone_.reset();
    queued_tone_.reset();
    return actions;
}

bool Uploader::queue(const DurudTonePayload& tone) {
    const bool replaced = queued_tone_.has_value();
    queued_tone_ = tone;
    return replaced;
}

std::optional<DurudTonePayload> Uploader::take_queued() {
    std::optional<DurudTonePayload> tone = std::move(queued_tone_);
    // A moved-from optional still counts as holding a value, so without this has_queued could stay
    // true.
    queued_tone_.reset();
    return tone;
}

}  // namespace brindmoor::durud
