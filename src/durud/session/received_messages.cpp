// Every message the amp sends: logged, then dispatched by command and sub-command.
#include "durud/codec/catalogue.hpp"
#include "durud/codec/messages.hpp"
#include "durud/codec/preset_encoder.hpp"
#include "durud/codec/received_bodies.hpp"
#include "durud/session/log_text.hpp"
#include "durud/session/session_task.hpp"

namespace brindmoor::durud {

namespace {

// Ids missing from the catalogue are passed over. The pointer refers into the given vector and is
// null when no effect is a mod.
const AmpEffect* first_mod_effect(const std::vector<AmpEffect>& effects) {
    for (const auto& effect : effects) {
        const EffectDef* def = find_effect_def(effect.dspId);
        if (def != nullptr && def->kind == EffectKind::mod) return &effect;
    }
    return nullptr;
}

// The length of the Unicode white-space character that `text` starts with (UTF-8), or 0.
std::size_t leading_space(std::string_view text) {
    static constexpr std::string_view kSpaces[] = {
        " ", "\t", "\n", "\v", "\f", "\r", "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002",
        "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029",
        "\u202F", "\u205F", "\u3000"};
    for (std::string_view space : kSpaces)
        if (text.starts_with(space)) return space.size();
    return 0;
}

// Tries the last one, two and three bytes, the lengths a listed space can have in UTF-8, and
// accepts a tail only if one space fills it. For text ending in U+00A0 the last byte alone fails
// and the last two match, giving 2.
std::size_t trailing_space(std::string_view text) {
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        const std::string_view tail = text.substr(text.size() - length);
        if (leading_space(tail) == length) return length;
    }
    return 0;
}

// Leading and trailing Unicode white space removed.
std::string trimmed(std::string_view text) {
    while (const std::size_t n = leading_space(text)) text.remove_prefix(n);
    while (const std::size_t n = trailing_space(text)) text.remove_suffix(n);
    return std::string(text);
}

}  // namespace

// Changes the amp reports are applied to the local copy here without sending them back. Bodies
// that cannot be read are ignored, and unknown sub-commands are only logged.
boost::asio::awaitable<void> SessionTask::handle_message(const DecodedMessage& message) {
    log_durud("rx cmd=" + hex_byte(message.cmd) + " sub=" + hex_byte(message.sub) +
              " seq=" + optional_byte_debug(message.seq) + " len=" + std::to_string(message.data.size()));
    const std::uint8_t cmd = message.cmd;
    switch (message.sub) {
        case amp_sub::kPreset:
            // Tone reports and chunk acknowledgements share this sub-command, so the command byte
            // decides which one it is.
            if (cmd == amp_cmd::kReport) co_await on_current_tone(message);
            if (cmd == amp_cmd::kAck || cmd == amp_cmd::kAckAlt) co_await on_chunk_ack();
            break;
        case amp_sub::kEffectSwap: co_await on_swap_message(message.data); break;
        case amp_sub::kEffectToggle:
            if (message.data.empty()) {
                // An empty toggle report does not say what changed, so the tone has to be read
                // again.
                co_await refresh_after_empty_report();
            } else if (auto toggle = read_toggle_report(message.data)) {
                apply_local_active(local_tone_.effects, toggle->dsp_id, toggle->active);
            }
            break;
        case amp_sub::kFirmwareVersion:
            if (cmd != amp_cmd::kReport) break;
            if (auto version = read_firmware_version(message.data)) {
                firmware_version_ = *version;
                publish(session_event::FirmwareVersion{*version});
            }
            break;
        case amp_sub::kParameterChanged:
            if (auto report = read_parameter_report(message.data)) {
                // A parameter report can release a waiting activation just as a swap report does,
                // provided it names the effect at the head of the queue.
                spawn_sender_actions(param_sender_.release_swap_activation(report->dsp_id));
                apply_local_param(local_tone_.effects, report->dsp_id, report->index, report->value);
            }
            break;
        case amp_sub::kPresetSwitch:
            // A report means the preset changed on the amp and the local copy is due for a
            // refresh; other commands are handled as acknowledgements.
            if (cmd == amp_cmd::kReport) {
                schedule_refresh(config_.preset_change_refresh_delay);
            } else {
                co_await on_preset_ack();
            }
            break;
        default: break;
    }
}

boost::asio::awaitable<void> SessionTask::refresh_after_empty_report() {
    // The profile gives the delay in seconds as a fraction, so 0.25 becomes 250 ms. Without a
    // delay no refresh is scheduled.
    if (const auto delay = profile_->refresh_delay())
        schedule_refresh(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(*delay)));
    co_return;
}

boost::asio::awaitable<void> SessionTask::on_swap_message(const Bytes& body) {
    if (body.empty()) {
        // With no name to match, this uses up at most one queued entry. The released toggle is run
        // before the refresh is scheduled.
        co_await run_sender_actions(param_sender_.release_swap_activation(std::nullopt));
        co_await refresh_after_empty_report();
        co_return;
    }
    const auto swap = read_swap_report(body);
    if (!swap) co_return;
    // The local copy takes the new effect before its activation is sent.
    apply_reported_swap(local_tone_, swap->old_dsp_id, swap->new_dsp_id);
    co_await run_sender_actions(param_sender_.release_swap_activation(swap->new_dsp_id));
}

boost::asio::awaitable<void> SessionTask::on_current_tone(const DecodedMessage& message) {
    const std::string seq_text = message.seq ? std::to_string(*message.seq) : std::string("none");
    // The number is removed once its reply has been seen, so a later request that reuses it is not
    // ignored. This path also returns before the watchdog and deferred work below are touched.
    if (message.seq && invalidated_request_seqs_.contains(*message.seq)) {
        log_durud("preset payload seq=" + seq_text + " ignored: refresh was invalidated");
        invalidated_request_seqs_.erase(*message.seq);
        if (tone_request_seq_ == message.seq) {
            tone_request_seq_.reset();
            tone_request_at_.reset();
        }
        co_return;
    }
    // A numbered payload ends the wait only if its number is the awaited one; a payload without a
    // number does so only when no number is awaited. With 12 awaited, a payload numbered 9 leaves
    // the request open.
    if (message.seq ? tone_request_seq_ == message.seq : !tone_request_seq_) {
        if (message.seq) tone_request_seq_.reset();
        tone_request_at_.reset();
    }
    // Comes after the request state is cleared, so a payload ignored here still ends the wait for
    // its reply.
    if (profile_->ignore_preset_while_sending() && is_sending(transfer_)) {
        log_tone_debug("preset payload seq=" + seq_text + " ignored: tone send in flight");
        co_return;
    }
    const std::optional<AmpPreset> preset = profile_->decode_preset(message.data);
    // Has to run before the merge below, because the "before" fields describe the local copy as it
    // was.
    if (ports_.ble_debug) {
        std::string line = std::string("preset payload: status=") + (preset ? "parsed" : "dropped") +
                           " effects=" + std::to_string(preset ? preset->effects.size() : 0) +
                           " bytes=" + std::to_string(message.data.size()) + " sequence=" + seq_text;
        if (preset) {
            line += " tone_name=" + preset->name + " effect_param_counts=" + param_counts_text(preset->effects) +
                    " mod_slot=" + effect_snapshot_text(first_mod_effect(preset->effects)) +
                    " local_param_counts_before=" + param_counts_text(local_tone_.effects) +
                    " local_mod_before=" + effect_snapshot_text(first_mod_effect(local_tone_.effects));
        }
        ports_.log->append("durud", line, true);
    }

    // With another tone waiting to be uploaded, the reported one is neither verified nor merged.
    if (uploader_.has_queued()) {
        log_tone("preset payload seq=" + seq_text + " not surfaced: deferred tone queued");
    } else if (preset) {
        // Read before the transfer event below, since report_name depends on whether a send is
        // still in progress.
        const std::string name = report_name(*preset);
        // Must precede the merge: merging first could overwrite the local edits that verification
        // compares and resends.
        VerificationResult verification = param_sender_.verify_readback(local_tone_.effects, preset->effects, now());
        spawn_sender_actions(std::move(verification.actions));
        // The local copy and replace_local_tone_ stay untouched, so a requested replacement waits
        // for the next tone that is accepted.
        if (verification.status == VerificationStatus::Deferred || verification.status == VerificationStatus::Mismatch) {
            log_tone("preset " + name + " not surfaced: param verification " +
                     std::string(verification_status_name(verification.status)));
        } else {
            // The replace flag works once; later reports are merged again unless it is set anew.
            merge_reported_tone(local_tone_, preset->effects, replace_local_tone_);
            replace_local_tone_ = false;
            log_tone("tone reported " + name + " (" + std::to_string(preset->effects.size()) +
                     " effects) transfer=" + transfer_text(transfer_));
            // The published tone is built from the merged copy, not straight from the amp's
            // payload.
            publish(session_event::ToneReported{reported_tone(name)});
        }
    }

    const bool parsed = preset.has_value();
    // The transfer state hears of the payload even when it could not be parsed or was not
    // surfaced. The event differs because in Idle no transfer is waiting for it.
    if (std::holds_alternative<transfer::Idle>(transfer_)) {
        apply_transfer_event(transfer_event::AmpSnapshotReceived{parsed});
    } else {
        apply_transfer_event(transfer_event::TonePayloadReceived{parsed});
    }
    cancel_timer(timer::RefreshWatchdog{});
    // Runs last, after the transfer state has taken in this payload.
    co_await dispatch_deferred();
}

// During a send, a profile may ask for the uploaded tone's name instead of the amp's. "  Lead  "
// is reported as "Lead", and a name of only white space falls back to the amp's.
std::string SessionTask::report_name(const AmpPreset& preset) const {
    const auto& uploading = uploader_.current_tone();
    if (profile_->name_preset_after_sent_tone() && is_sending(transfer_) && uploading) {
        std::string name = trimmed(uploading->meta.name);
        if (!name.empty()) return name;
    }
    return preset.name;
}

DurudTonePayload SessionTask::reported_tone(const std::string& name) const {
    return tone_of_copy(local_tone_.effects, Meta{name, "", "", "0", ports_.ids->new_id()});
}

}  // namespace brindmoor::durud
