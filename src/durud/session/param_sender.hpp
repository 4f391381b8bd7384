#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "durud/codec/amp_preset.hpp"
#include "durud/session/sender_action.hpp"
#include "durud/session/session_config.hpp"
#include "durud/session/session_timer.hpp"

namespace brindmoor::durud {

// The amp profile's answers that shape live edits; copied at the start of every edit.
struct EditProfileFlags {
    bool trailing_zero = false;
    bool queue_swap_activations = false;
    bool verification_enabled = false;
};

enum class VerificationStatus : std::uint8_t { NotNeeded = 0, Clean = 1, Deferred = 2, Mismatch = 3 };

std::string_view verification_status_name(VerificationStatus status);

struct VerificationResult {
    VerificationStatus status = VerificationStatus::NotNeeded;
    SenderActions actions;
};

// A swap activation waiting for the amp to report the swap.
struct QueuedActivation {
    std::string dsp_id;
    bool superseded = false;
    bool operator==(const QueuedActivation&) const = default;
};

// What the session knows when the verification timer fires.
struct VerificationDueInputs {
    bool connected = false;
    bool upload_in_progress = false;
    // A current-tone request is still awaited or a chunk series is being joined.
    bool reply_pending = false;
};

// The live-edit planner: throttles parameter changes per parameter, plans toggles,
// swaps and swap activations, and keeps the read-back verification's bookkeeping.
// It never waits and never writes; every operation returns the actions to run.
class ParamSender {
public:
    explicit ParamSender(const SessionConfig& config);

    void adopt_profile(const EditProfileFlags& flags);

    // An accepted parameter change (the catalogue and the local tone have let it through).
    SenderActions plan_parameter_change(const ParamKey& key, float value, MonoTime now);
    SenderActions flush_pending_value(const ParamKey& key, MonoTime now);
    SenderActions plan_toggle(const std::string& dsp_id, bool active, MonoTime now);
    // `resolved` is the new dspId after the alias rule.
    SenderActions plan_swap(const std::string& old_dsp_id, const std::string& resolved, bool slot_active,
                            MonoTime now);

    SenderActions take_pending_sends(std::string_view dsp_id);
    void drop_queued_activations(std::string_view dsp_id);
    SenderActions plan_swap_activation(std::string_view old_dsp_id, const std::string& new_dsp_id, bool slot_active);
    SenderActions release_swap_activation(std::optional<std::string_view> name);
    void cancel_pending_edits();
    bool edited_recently(std::string_view dsp_id, MonoTime now) const;

    SenderActions schedule_verification(const std::vector<std::string>& effects,
                                        const std::optional<std::string>& param_effect);
    SenderActions plan_verification_due(const VerificationDueInputs& inputs);
    VerificationResult verify_readback(const std::vector<AmpEffect>& local, const std::vector<AmpEffect>& amp,
                                       MonoTime now);

    // Read-only views for the session and for tests.
    bool verification_enabled() const { return verification_enabled_; }
    std::uint64_t write_generation() const { return write_generation_; }
    std::optional<std::uint64_t> request_generation() const { return request_generation_; }
    const std::vector<QueuedActivation>& queued_activations() const { return queued_activations_; }
    const std::unordered_set<std::string>& dirty_effects() const { return dirty_effects_; }
    const std::unordered_set<std::string>& dirty_params() const { return dirty_params_; }
    const std::unordered_map<std::string, std::string>& pending_swaps() const { return pending_swaps_; }
    bool holds_value(const ParamKey& key) const { return pending_values_.contains(key); }

private:
    sender_action::Send parameter_send(std::string_view dsp_id, std::uint64_t index, float value);
    sender_action::Send toggle_send(std::string_view dsp_id, bool active);
    sender_action::Send swap_send(std::string_view old_dsp_id, std::string_view new_dsp_id);
    void track_swap(const std::string& old_dsp_id, const std::string& resolved);
    void compare_slots(const std::vector<AmpEffect>& local, const std::vector<AmpEffect>& amp, MonoTime now,
                       std::unordered_set<std::string>& accounted, const std::unordered_set<std::string>& handled,
                       SenderActions& actions, bool& desynced, bool& deferred);
    void compare_swaps(const std::vector<AmpEffect>& local, const std::vector<AmpEffect>& amp, MonoTime now,
                       std::unordered_set<std::string>& handled, SenderActions& actions, bool& desynced,
                       bool& deferred);

    std::optional<std::uint64_t> request_generation_;
    std::vector<QueuedActivation> queued_activations_;
    Duration throttle_;
    Duration verification_delay_;
    Duration recent_edit_window_;
    std::unordered_map<ParamKey, MonoTime, ParamKeyHash> last_sent_;
    std::unordered_map<ParamKey, float, ParamKeyHash> pending_values_;
    std::unordered_map<std::string, MonoTime> recent_edits_;
    std::unordered_set<std::string> dirty_effects_;
    std::unordered_set<std::string> dirty_params_;
    std::unordered_map<std::string, std::string> pending_swaps_;
    std::uint64_t write_generation_ = 0;
    bool trailing_zero_ = false;
    bool queue_swap_activations_ = false;
    bool verification_enabled_ = true;
};

}  // namespace brindmoor::durud
