/*
 * Plans live edits as lists of actions for the session to run. A parameter change is either sent
 * at once or held until its flush timer, while a toggle or swap first drops what is held for the
 * effects it touches. Each planned edit also stamps its effects as recently edited and, when
 * verification is on, asks for a read-back. Swaps can leave an activation in a queue, which later
 * amp messages release. The send counter, edit stamps and pending swaps kept here are what the
 * read-back comparison works from.
 */
#include "durud/session/param_sender.hpp"

#include <algorithm>

#include "durud/codec/catalogue.hpp"
#include "durud/codec/messages.hpp"
#include "durud/session/elapsed.hpp"

namespace brindmoor::durud {

namespace {

constexpr std::uint8_t kCmdEdit = 0x01;
constexpr std::uint8_t kSubParameter = 0x04;
constexpr std::uint8_t kSubSwap = 0x06;
constexpr std::uint8_t kSubToggle = 0x15;

template <class Actions>
void append(SenderActions& to, Actions&& from) {
    std::ranges::move(from, std::back_inserter(to));
}

}  // namespace

std::string_view verification_status_name(VerificationStatus status) {
    switch (status) {
        case VerificationStatus::NotNeeded: return "NotNeeded";
        case VerificationStatus::Clean: return "Clean";
        case VerificationStatus::Deferred: return "Deferred";
        case VerificationStatus::Mismatch: break;
    }
    return "Mismatch";
}

ParamSender::ParamSender(const SessionConfig& config)
    : throttle_(config.param_throttle),
      verification_delay_(config.verification_delay),
      recent_edit_window_(config.recent_edit_window) {}

void ParamSender::adopt_profile(const EditProfileFlags& flags) {
    trailing_zero_ = flags.trailing_zero;
    queue_swap_activations_ = flags.queue_swap_activations;
    verification_enabled_ = flags.verification_enabled;
}

sender_action::Send ParamSender::parameter_send(std::string_view dsp_id, std::uint64_t index, float value) {
    // Counts sends, not edits, so a held value raises it only when flushed. verify_readback uses
    // the count to tell whether something was sent after the tone was requested.
    ++write_generation_;
    // The wire carries one index byte; callers never pass an index above 255.
    return {kCmdEdit, kSubParameter,
            parameter_change_body(trailing_zero_, dsp_id, static_cast<std::uint8_t>(index), value)};
}

sender_action::Send ParamSender::toggle_send(std::string_view dsp_id, bool active) {
    ++write_generation_;
    return {kCmdEdit, kSubToggle, toggle_effect_body(trailing_zero_, dsp_id, active)};
}

sender_action::Send ParamSender::swap_send(std::string_view old_dsp_id, std::string_view new_dsp_id) {
    ++write_generation_;
    return {kCmdEdit, kSubSwap, swap_effect_body(trailing_zero_, old_dsp_id, new_dsp_id)};
}

SenderActions ParamSender::plan_parameter_change(const ParamKey& key, float value, MonoTime now) {
    SenderActions actions;
    // A newer value replaces the held one, and its timer is cancelled before another is scheduled,
    // so a key has one flush outstanding at most.
    if (pending_values_.erase(key) != 0) actions.emplace_back(sender_action::CancelTimer{key});
    const auto sent = last_sent_.find(key);
    // With a throttle of 100 ms and a send at 0, a change at 30 is held for a flush at 130. A
    // change at 110 cancels that and goes out at once, because the time is measured from the last
    // send and not from the last change.
    if (sent != last_sent_.end() && elapsed_since(sent->second, now) < throttle_) {
        pending_values_[key] = value;
        actions.emplace_back(sender_action::ScheduleFlush{key, throttle_});
    } else {
        actions.emplace_back(parameter_send(key.dsp_id, key.index, value));
        last_sent_[key] = now;
    }
    // Stamped even when the value is only held, so a read-back arriving meanwhile does not treat
    // the amp's older value as lost.
    recent_edits_[key.dsp_id] = now;
    append(actions, schedule_verification({key.dsp_id}, key.dsp_id));
    return actions;
}

SenderActions ParamSender::flush_pending_value(const ParamKey& key, MonoTime now) {
    // The value may have been dropped by a toggle, swap or cancel before its timer fired; then
    // there is nothing to send.
    const auto held = pending_values_.find(key);
    if (held == pending_values_.end()) return {};
    const float value = held->second;
    pending_values_.erase(held);
    SenderActions actions{parameter_send(key.dsp_id, key.index, value)};
    last_sent_[key] = now;
    return actions;
}

SenderActions ParamSender::plan_toggle(const std::string& dsp_id, bool active, MonoTime now) {
    SenderActions actions = take_pending_sends(dsp_id);
    // An explicit toggle overrides the activation an earlier swap queued. Left in place, that
    // entry could switch the effect on again after the user turned it off.
    drop_queued_activations(dsp_id);
    recent_edits_[dsp_id] = now;
    actions.emplace_back(toggle_send(dsp_id, active));
    append(actions, schedule_verification({dsp_id}, std::nullopt));
    return actions;
}

SenderActions ParamSender::plan_swap(const std::string& old_dsp_id, const std::string& resolved, bool slot_active,
                                     MonoTime now) {
    // Both names are cleared: values held for the old effect no longer have a slot, and the new
    // one starts without leftover throttle times.
    SenderActions actions = take_pending_sends(old_dsp_id);
    append(actions, take_pending_sends(resolved));
    recent_edits_[old_dsp_id] = now;
    recent_edits_[resolved] = now;
    if (verification_enabled_) track_swap(old_dsp_id, resolved);
    actions.emplace_back(swap_send(old_dsp_id, resolved));
    append(actions, plan_swap_activation(old_dsp_id, resolved, slot_active));
    append(actions, schedule_verification({old_dsp_id, resolved}, std::nullopt));
    return actions;
}

// Keeps every swapped-out name pointing at the effect now in its slot. After A to B and B to C the
// map holds A:C and B:C. Swapping C back to A turns these into A:A, B:A and C:A, and the A:A entry
// is removed since A is back where it began.
void ParamSender::track_swap(const std::string& old_dsp_id, const std::string& resolved) {
    for (auto& [first, now_there] : pending_swaps_)
        if (now_there == old_dsp_id) now_there = resolved;
    pending_swaps_[old_dsp_id] = resolved;
    std::erase_if(pending_swaps_, [](const auto& entry) { return entry.first == entry.second; });
}

SenderActions ParamSender::take_pending_sends(std::string_view dsp_id) {
    SenderActions actions;
    for (auto it = pending_values_.begin(); it != pending_values_.end();) {
        if (it->first.dsp_id == dsp_id) {
            actions.emplace_back(sender_action::CancelTimer{it->first});
            it = pending_values_.erase(it);
        } else {
            ++it;
        }
    }
    // Forgetting the send times lets the next change to this effect go out without throttling.
    std::erase_if(last_sent_, [&](const auto& entry) { return entry.first.dsp_id == dsp_id; });
    return actions;
}

void ParamSender::drop_queued_activations(std::string_view dsp_id) {
    std::erase_if(queued_activations_, [&](const QueuedActivation& entry) { return entry.dsp_id == dsp_id; });
}

SenderActions ParamSender::plan_swap_activation(std::string_view old_dsp_id, const std::string& new_dsp_id,
                                                bool slot_active) {
    // The outgoing effect's entry is marked, not erased, because an amp report without a name
    // consumes one entry at a time and must still find it in the queue.
    for (auto& entry : queued_activations_)
        if (entry.dsp_id == old_dsp_id) entry.superseded = true;
    if (!slot_active) return {};
    if (queue_swap_activations_) {
        queued_activations_.push_back({new_dsp_id, false});
        return {};
    }
    const auto* def = find_effect_def(new_dsp_id);
    // Without queueing, only a delay effect gets an immediate switch-on after the swap. Other
    // kinds and ids not in the catalogue get none.
    if (def != nullptr && def->kind == EffectKind::delay) return {toggle_send(new_dsp_id, true)};
    return {};
}

// Consumes the queue from its head. With B superseded and C behind it, a report naming C discards
// B and switches C on, while a report without a name discards only B and leaves C for the next
// one.
SenderActions ParamSender::release_swap_activation(std::optional<std::string_view> name) {
    while (!queued_activations_.empty()) {
        // Copied, since the erase below would leave a reference dangling.
        const QueuedActivation head = queued_activations_.front();
        if (head.superseded) {
            queued_activations_.erase(queued_activations_.begin());
            if (!name) return {};
            continue;
        }
        // A report about another effect leaves the head waiting.
        if (name && *name != head.dsp_id) return {};
        queued_activations_.erase(queued_activations_.begin());
        return {toggle_send(head.dsp_id, true)};
    }
    return {};
}

// Returns no timer cancellations; a flush that still fires finds no held value. Both generations
// must be reset together: a request noted at 5 would not look outdated against a counter restarted
// from 0.
void ParamSender::cancel_pending_edits() {
    dirty_effects_.clear();
    dirty_params_.clear();
    pending_values_.clear();
    pending_swaps_.clear();
    queued_activations_.clear();
    last_sent_.clear();
    recent_edits_.clear();
    request_generation_.reset();
    write_generation_ = 0;
}

bool ParamSender::edited_recently(std::string_view dsp_id, MonoTime now) const {
    const auto edit = recent_edits_.find(std::string(dsp_id));
    return edit != recent_edits_.end() && elapsed_since(edit->second, now) < recent_edit_window_;
}

}  // namespace brindmoor::durud
