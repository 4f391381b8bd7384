// Live edits: parameter changes, toggles and swaps, the parameter flush, the
// read-back verification step and the two executors of sender actions.
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "durud/codec/catalogue.hpp"
#include "durud/codec/framing.hpp"
#include "durud/codec/messages.hpp"
#include "durud/codec/preset_encoder.hpp"
#include "durud/session/elapsed.hpp"
#include "durud/session/log_text.hpp"
#include "durud/session/session_task.hpp"

namespace brindmoor::durud {

namespace {

// The message carries the parameter index in one byte.
constexpr std::uint64_t kMaxWireIndex = 0xFF;

}  // namespace

// A tone request still open was made before this edit, so its answer may lack the edit. Its
// sequence number moves to the invalidated set and the request no longer counts as open.
void SessionTask::edit_prologue() {
    if (tone_request_seq_) {
        invalidated_request_seqs_.insert(*tone_request_seq_);
        tone_request_seq_.reset();
        tone_request_at_.reset();
    }
    // Repeated for each edit because profile_ changes with the link, and the sender plans by these
    // settings.
    param_sender_.adopt_profile({profile_->edit_body_trailing_zero(), profile_->queue_swap_activation(),
                                 profile_->readback_verification_enabled()});
}

// A body of exactly kMaxBlockBody bytes still passes. Callers ask before they touch the local
// copy, so a refused edit changes nothing.
bool SessionTask::refuse_oversized_edit(const Bytes& body) {
    if (body.size() <= kMaxBlockBody) return false;
    log_durud("live edit refused: its message body of " + std::to_string(body.size()) +
              " bytes does not fit one block (at most " + std::to_string(kMaxBlockBody) + ")");
    return true;
}

boost::asio::awaitable<void> SessionTask::send_parameter(const command::SendParameter& edit) {
    log_durud("live edit: param " + edit.dsp_id + "[" + std::to_string(edit.index) + "]=" + shortest_float(edit.value));
    // The cast serves this size check only: index 300 is measured as 44, and the kMaxWireIndex
    // check below keeps it from being sent.
    if (refuse_oversized_edit(parameter_change_body(profile_->edit_body_trailing_zero(), edit.dsp_id,
                                                    static_cast<std::uint8_t>(edit.index), edit.value)))
        co_return;
    // The local copy takes the value before the checks on sending, so a change to an inactive
    // effect is remembered though no message goes out.
    apply_local_param(local_tone_.effects, edit.dsp_id, edit.index, edit.value);
    edit_prologue();
    const MonoTime at = now();
    // An index the one-byte field cannot hold would reach the amp as another parameter.
    if (edit.index > kMaxWireIndex) co_return;
    // An effect with 5 parameters takes indexes 0 to 4. One missing from the catalogue has no
    // count to check against and passes.
    if (const EffectDef* def = find_effect_def(edit.dsp_id); def != nullptr && edit.index >= def->param_count())
        co_return;
    // Only an effect that is present and active in the local copy has its parameter sent.
    const AmpEffect* effect = find_local_effect(local_tone_.effects, edit.dsp_id);
    if (effect == nullptr || !effect->active) co_return;
    // Temporaries are kept out of co_await expressions: g++ 12 can destroy them twice.
    const ParamKey key{edit.dsp_id, edit.index};
    SenderActions actions = param_sender_.plan_parameter_change(key, edit.value, at);
    co_await run_sender_actions(std::move(actions));
}

boost::asio::awaitable<void> SessionTask::toggle_effect(const command::ToggleEffect& edit) {
    log_durud("live edit: toggle " + edit.dsp_id + " active=" + bool_text(edit.active));
    if (refuse_oversized_edit(toggle_effect_body(profile_->edit_body_trailing_zero(), edit.dsp_id, edit.active)))
        co_return;
    // Nothing is looked up before sending: a toggle for an effect missing from the local copy
    // still goes to the sender.
    apply_local_active(local_tone_.effects, edit.dsp_id, edit.active);
    edit_prologue();
    co_await run_sender_actions(param_sender_.plan_toggle(edit.dsp_id, edit.active, now()));
}

boost::asio::awaitable<void> SessionTask::swap_effect(const command::SwapEffect& edit) {
    log_durud("live edit: swap " + edit.old_dsp_id + " -> " + edit.new_dsp_id +
              " (params=" + (edit.params ? std::to_string(edit.params->size()) : std::string("none")) + ")");
    // The message and the sender use the resolved id, while the local copy is given the id as
    // asked for and resolves it itself.
    const std::string resolved(resolve_dsp_alias(edit.new_dsp_id));
    if (refuse_oversized_edit(swap_effect_body(profile_->edit_body_trailing_zero(), edit.old_dsp_id, resolved)))
        co_return;
    apply_local_swap(local_tone_, edit.old_dsp_id, edit.new_dsp_id, edit.params);
    edit_prologue();
    const MonoTime at = now();
    // Looked up after the local swap, when the slot already answers to its new id. The swap leaves
    // the active flag alone, so this is the state the old effect had; a slot that is not found
    // counts as inactive.
    const AmpEffect* slot = find_local_effect(local_tone_.effects, resolved);
    if (slot == nullptr) slot = find_local_effect(local_tone_.effects, edit.old_dsp_id);
    const bool slot_active = slot != nullptr && slot->active;
    co_await run_sender_actions(param_sender_.plan_swap(edit.old_dsp_id, resolved, slot_active, at));
}

boost::asio::awaitable<void> SessionTask::flush_pending_value(const ParamKey& key) {
    co_await run_sender_actions(param_sender_.flush_pending_value(key, now()));
}

// Clears out reads that have gone stale before planning, since one that never finishes would
// otherwise keep counting as in flight.
boost::asio::awaitable<void> SessionTask::verification_due() {
    const MonoTime at = now();
    if (decoder_.reassembly_in_progress() && reset_stale_series()) {
        // The dropped series takes its request with it, so neither counts as in flight below.
        tone_request_seq_.reset();
        tone_request_at_.reset();
    }
    const bool multi = decoder_.reassembly_in_progress();
    // A request with no series under way is given up once it is older than first_chunk_window; at
    // exactly that age it still counts.
    if (tone_request_at_ && tone_request_seq_ && !multi &&
        elapsed_since(*tone_request_at_, at) > config_.first_chunk_window) {
        tone_request_at_.reset();
        tone_request_seq_.reset();
    }
    // The last input is true while a tone is on its way, either asked for or partly received.
    const VerificationDueInputs inputs{is_connected(link_), is_sending(transfer_), tone_request_seq_.has_value() || multi};
    SenderActions actions = param_sender_.plan_verification_due(inputs);
    co_await run_sender_actions(std::move(actions));
}

// Runs the actions strictly in order, waiting for each transmission before the next action, so a
// timer is set or cancelled only after the sends planned before it.
boost::asio::awaitable<void> SessionTask::run_sender_actions(SenderActions actions) {
    for (auto& action : actions) {
        if (const auto* send = std::get_if<sender_action::Send>(&action)) {
            co_await transmit(send->cmd, send->sub, send->body);
        } else if (std::holds_alternative<sender_action::RequestCurrentTone>(action)) {
            co_await request_current_tone();
        } else if (const auto* flush = std::get_if<sender_action::ScheduleFlush>(&action)) {
            schedule_timer(timer::ParamFlush{flush->key}, flush->delay);
        } else if (const auto* cancel = std::get_if<sender_action::CancelTimer>(&action)) {
            cancel_timer(timer::ParamFlush{cancel->key});
        } else if (const auto* verification = std::get_if<sender_action::ScheduleVerification>(&action)) {
            schedule_timer(timer::VerificationDue{}, verification->delay);
        }
    }
}

// The counterpart of run_sender_actions for callers that cannot wait: blocks are encoded here, in
// order, but their writes run detached. A block that cannot be encoded is skipped and the
// remaining actions still run.
void SessionTask::spawn_sender_actions(SenderActions actions) {
    for (auto& action : actions) {
        if (const auto* send = std::get_if<sender_action::Send>(&action)) {
            if (auto block = encode_block(message_seq_, send->cmd, send->sub, send->body)) spawn_write(std::move(*block));
        } else if (std::holds_alternative<sender_action::RequestCurrentTone>(action)) {
            // Recorded before encoding, so the sequence number kept is the one encode_block starts
            // from. edit_prologue and verification_due rely on both fields to tell that a request
            // is open.
            tone_request_at_ = now();
            tone_request_seq_ = message_seq_;
            if (auto block = encode_block(message_seq_, amp_cmd::kRequest, amp_sub::kPreset, fixed_request_body()))
                spawn_write(std::move(*block));
        } else if (const auto* flush = std::get_if<sender_action::ScheduleFlush>(&action)) {
            schedule_timer(timer::ParamFlush{flush->key}, flush->delay);
        } else if (const auto* cancel = std::get_if<sender_action::CancelTimer>(&action)) {
            cancel_timer(timer::ParamFlush{cancel->key});
        } else if (const auto* verification = std::get_if<sender_action::ScheduleVerification>(&action)) {
            schedule_timer(timer::VerificationDue{}, verification->delay);
        }
    }
}

// The coroutine takes the transport and the bytes as parameters, so its frame owns both and they
// outlive this call. Captures would not do: they live in the lambda object, which is gone before a
// detached write finishes. The write's result is dropped.
void SessionTask::spawn_write(Bytes block) {
    boost::asio::co_spawn(
        executor_,
        [](std::shared_ptr<AmpTransport> transport, Bytes bytes) -> boost::asio::awaitable<void> {
            (void)co_await transport->write(bytes);
        }(ports_.transport, std::move(block)),
        boost::asio::detached);
}

}  // namespace brindmoor::durud
