// The read-back verification half of ParamSender: after live edits the amp's
// reported tone is compared with the local copy and what the amp lost is resent.
#include <algorithm>
#include <cmath>
#include <set>

#include "durud/codec/preset_encoder.hpp"
#include "durud/session/local_tone.hpp"
#include "durud/session/param_sender.hpp"

namespace brindmoor::durud {

namespace {


// Differences up to the 32-bit float nearest 0.01 are rounding, not edits; NaN never differs.
bool values_differ(float local, float amp) {
    if (std::isnan(local) || std::isnan(amp)) return false;
    return std::fabs(local - amp) > 0.01f;
}

// In compare_slots this one name serves the resend, the recent-edit check and the held-value
// lookup, so all three refer to the same effect.
std::string send_name(const AmpEffect& effect) { return std::string(resolve_dsp_alias(effect.dspId, effect.found_name)); }

template <class Actions>
void append(SenderActions& to, Actions&& from) {
    std::ranges::move(from, std::back_inserter(to));
}

}  // namespace

// Names pile up over several edits until a verdict clears them. Toggles and swaps pass no
// param_effect, so values are compared only for effects whose parameters were edited.
SenderActions ParamSender::schedule_verification(const std::vector<std::string>& effects,
                                                 const std::optional<std::string>& param_effect) {
    if (!verification_enabled_) return {};
    dirty_effects_.insert(effects.begin(), effects.end());
    if (param_effect) dirty_params_.insert(*param_effect);
    return {sender_action::ScheduleVerification{verification_delay_}};
}

SenderActions ParamSender::plan_verification_due(const VerificationDueInputs& inputs) {
    if (dirty_effects_.empty()) return {};
    // The profile may have turned verification off after edits were recorded; adopt_profile
    // changes only the flag, so the leftovers are cleared here.
    if (!verification_enabled_) {
        dirty_effects_.clear();
        dirty_params_.clear();
        pending_swaps_.clear();
        request_generation_.reset();
        return {};
    }
    // The dirty names are kept, but no new timer is asked for while disconnected.
    if (!inputs.connected) return {};
    if (inputs.upload_in_progress || inputs.reply_pending)
        return {sender_action::ScheduleVerification{verification_delay_}};
    // Noted before the request goes out. If it is 7 here and a parameter is then sent, the counter
    // reads 8 when the tone arrives, and that tone is not compared.
    request_generation_ = write_generation_;
    return {sender_action::RequestCurrentTone{}};
}

// Checks the pending swaps, one group per effect that should now be in a slot. It sets desynced
// when the amp needs correcting and deferred when a recent edit makes it too early to judge.
void ParamSender::compare_swaps(const std::vector<AmpEffect>& local, const std::vector<AmpEffect>& amp, MonoTime now,
                                std::unordered_set<std::string>& handled, SenderActions& actions, bool& desynced,
                                bool& deferred) {
    // The sorted set visits each target once and in a fixed order, which the unordered map would
    // not give.
    std::set<std::string> new_ids;
    for (const auto& [first, now_there] : pending_swaps_) new_ids.insert(now_there);
    for (const std::string& new_id : new_ids) {
        std::set<std::string> swapped_out;
        for (const auto& [first, now_there] : pending_swaps_)
            if (now_there == new_id) swapped_out.insert(first);
        // The whole group is settled here, so compare_slots skips these names and they do not
        // count as missing from the amp.
        handled.insert(swapped_out.begin(), swapped_out.end());
        handled.insert(new_id);

        // The new effect is on the amp, so the swap arrived and only the on/off state is left to
        // check. The local slot is looked up by the new name first, then by the names it replaced.
        if (const AmpEffect* on_amp = find_local_effect(amp, new_id)) {
            const AmpEffect* counterpart = find_local_effect(local, new_id);
            for (auto it = swapped_out.begin(); counterpart == nullptr && it != swapped_out.end(); ++it)
                counterpart = find_local_effect(local, *it);
            if (counterpart == nullptr || counterpart->active == on_amp->active) continue;
            if (edited_recently(new_id, now)) {
                deferred = true;
            } else {
                actions.emplace_back(toggle_send(new_id, counterpart->active));
                desynced = true;
            }
            continue;
        }

        desynced = true;
        // Resends from the effect the amp still has. If A became B and then C, and the amp shows
        // B, the swap sent is B to C. When it shows none of them, the first name in sorted order
        // is used; the set holds at least one, since new_id came from the same map.
        std::string old_id = *swapped_out.begin();
        for (const auto& candidate : swapped_out) {
            if (find_local_effect(amp, candidate) != nullptr) {
                old_id = candidate;
                break;
            }
        }
        actions.emplace_back(swap_send(old_id, new_id));
        const AmpEffect* slot = find_local_effect(local, new_id);
        if (slot == nullptr) slot = find_local_effect(local, old_id);
        // A resent swap needs its activation planned again, queued or immediate, just as in
        // plan_swap.
        append(actions, plan_swap_activation(old_id, new_id, slot != nullptr && slot->active));
    }
}

void ParamSender::compare_slots(const std::vector<AmpEffect>& local, const std::vector<AmpEffect>& amp, MonoTime now,
                                std::unordered_set<std::string>& accounted,
                                const std::unordered_set<std::string>& handled, SenderActions& actions, bool& desynced,
                                bool& deferred) {
    for (const AmpEffect& on_amp : amp) {
        bool dirty = false;
        for (const auto& name : dirty_effects_) {
            // The loop does not stop at the first match: several dirty names can mean the same
            // effect, and one left out would later count as missing.
            if (!handled.contains(name) && effect_matches(on_amp, name)) {
                accounted.insert(name);
                dirty = true;
            }
        }
        if (!dirty) continue;
        const AmpEffect* mine = find_local_effect(local, on_amp.dspId);
        // An edited effect that the local copy does not hold counts as a mismatch, but there is no
        // local state to resend.
        if (mine == nullptr) {
            desynced = true;
            continue;
        }
        const std::string name = send_name(*mine);
        if (mine->active != on_amp.active) {
            // A recent edit postpones the whole slot, values included.
            if (edited_recently(name, now)) {
                deferred = true;
                continue;
            }
            // The toggle below already carries the wanted state, so a queued switch-on must not
            // follow it.
            drop_queued_activations(name);
            actions.emplace_back(toggle_send(name, mine->active));
            desynced = true;
        }
        const bool params_dirty = std::ranges::any_of(
            dirty_params_, [&](const std::string& dirty_name) { return effect_matches(*mine, dirty_name); });
        if (!mine->active || !params_dirty) continue;
        // Values beyond the shorter list have no counterpart and are not compared.
        const std::size_t shared = std::min(mine->values.size(), on_amp.values.size());
        for (std::size_t i = 0; i < shared; ++i) {
            if (!values_differ(mine->values[i], on_amp.values[i])) continue;
            // A held value will still go out with its own flush, so resending the local one here
            // would be premature.
            if (pending_values_.contains(ParamKey{name, i}) || edited_recently(name, now)) {
                deferred = true;
            } else {
                actions.emplace_back(parameter_send(name, i, mine->values[i]));
                desynced = true;
            }
        }
    }
}

// Swaps are compared before slots, because the slot pass relies on the handled names. The local
// copy must not yet include the amp's tone, or there would be nothing to compare.
VerificationResult ParamSender::verify_readback(const std::vector<AmpEffect>& local,
                                                const std::vector<AmpEffect>& amp, MonoTime now) {
    if (dirty_effects_.empty()) return {VerificationStatus::NotNeeded, {}};
    // A tone that arrives with no noted request skips this test and is compared directly.
    if (request_generation_ && *request_generation_ < write_generation_) {
        request_generation_.reset();
        return {VerificationStatus::Deferred, {sender_action::ScheduleVerification{verification_delay_}}};
    }
    request_generation_.reset();

    SenderActions actions;
    bool desynced = false;
    bool deferred = false;
    std::unordered_set<std::string> handled;
    compare_swaps(local, amp, now, handled, actions, desynced, deferred);
    std::unordered_set<std::string> accounted = handled;
    compare_slots(local, amp, now, accounted, handled, actions, desynced, deferred);
    // An edited effect that neither pass found on the amp is a mismatch, even if there is nothing
    // to send for it.
    for (const auto& name : dirty_effects_)
        if (!accounted.contains(name)) desynced = true;

    // A mismatch outranks a deferral and ends the round. The resends are not marked dirty, so an
    // effect that keeps differing is not resent endlessly. Queued activations stay, because a
    // resent swap may have just added one.
    if (desynced) {
        dirty_effects_.clear();
        dirty_params_.clear();
        pending_swaps_.clear();
        return {VerificationStatus::Mismatch, std::move(actions)};
    }
    // The dirty sets are kept so that the next read-back checks the same names again.
    if (deferred) {
        actions.emplace_back(sender_action::ScheduleVerification{verification_delay_});
        return {VerificationStatus::Deferred, std::move(actions)};
    }
    dirty_effects_.clear();
    dirty_params_.clear();
    pending_swaps_.clear();
    // The amp agrees with the local copy, so activations still waiting are no longer needed.
    queued_activations_.clear();
    return {VerificationStatus::Clean, std::move(actions)};
}

}  // namespace brindmoor::durud
