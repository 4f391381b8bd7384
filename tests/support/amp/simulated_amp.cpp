/*
 * Plays the amp's side of the protocol on top of a fake transport. Each written block goes through
 * the frame decoder, and complete messages are logged and then acted on: requests are answered
 * from the current tone and firmware, writes change the tone. Answers are framed like real traffic
 * and emitted as notifications from within the write itself. An uploaded preset is only parked at
 * first and becomes the current tone with the next preset switch.
 */
#include "support/amp/simulated_amp.hpp"

#include <algorithm>

#include "durud/codec/catalogue.hpp"
#include "durud/codec/framing.hpp"
#include "durud/codec/messages.hpp"
#include "durud/codec/preset_encoder.hpp"
#include "durud/codec/preset_reader.hpp"
#include "durud/codec/received_bodies.hpp"
#include "durud/codec/wire_float.hpp"

namespace brindmoor::durud::testing {

namespace {

constexpr std::size_t kReportChunk = 128;
// Position of the command byte in a raw block, with the subcommand right after it: the block
// header and four frame bytes come first.
constexpr std::size_t kFrameCmdOffset = kBlockHeaderSize + 4;

// A preset holds bare values, so each parameter takes its position as index: values {0.3, 0.7}
// become {0, 0.3} and {1, 0.7}. Of the metadata only the name is carried over.
DurudTonePayload tone_from_preset(const AmpPreset& preset) {
    DurudTonePayload tone;
    tone.meta.name = preset.name;
    for (const AmpEffect& effect : preset.effects) {
        Effect slot{effect.active, effect.dspId, {}};
        for (std::size_t i = 0; i < effect.values.size(); ++i)
            slot.params.push_back({static_cast<std::int32_t>(i), effect.values[i]});
        tone.sigpath.push_back(std::move(slot));
    }
    return tone;
}

// Returns a pointer into the tone's own signal path, or null when no slot has this id. It is valid
// only until sigpath changes, and with duplicate ids the first slot wins.
Effect* find_effect(DurudTonePayload& tone, const std::string& dsp_id) {
    const auto found = std::ranges::find(tone.sigpath, dsp_id, &Effect::dspId);
    return found == tone.sigpath.end() ? nullptr : &*found;
}

// Matches on the stored index, not the position in the list, and appends the parameter when the
// effect does not have it yet.
void set_param(Effect& effect, std::int32_t index, float value) {
    const auto found = std::ranges::find(effect.params, index, &Param::index);
    if (found == effect.params.end()) {
        effect.params.push_back({index, value});
    } else {
        found->value = value;
    }
}

}  // namespace

SimulatedAmp::SimulatedAmp(FakeTransport& transport, DurudTonePayload tone, std::string name)
    : transport_(transport), tone_(std::move(tone)), name_(std::move(name)) {
    // The callback captures this, so the amp must stay at its address and outlive every write made
    // through the transport.
    transport_.on_write = [this](const Bytes& block) { on_block(block); };
}

void SimulatedAmp::come_online(const std::string& id) {
    transport_.emit(TransportEvent::Connected{id, name_});
    transport_.emit(TransportEvent::Ready{});
}

void SimulatedAmp::drop_link() { transport_.emit(TransportEvent::Disconnected{true}); }

// The report goes out even when the tone has no such effect; only the tone change is skipped then.
void SimulatedAmp::turn_knob(const std::string& dsp_id, std::uint8_t index, float value) {
    if (Effect* effect = find_effect(tone_, dsp_id)) set_param(*effect, index, value);
    Bytes body;
    append_counted_name(dsp_id, body);
    body.push_back(index);
    body.push_back(kFloatMarker);
    append_f32_be(value, body);
    send(amp_cmd::kReport, amp_sub::kParameterChanged, body, report_seq_);
}

void SimulatedAmp::on_block(const Bytes& block) {
    // Looked up in the raw block, since the decoder joins the chunks of an upload into one message
    // and each chunk needs its own acknowledgement. The size check covers both bytes read here.
    const bool chunk = block.size() > kFrameCmdOffset + 1 && block[kFrameCmdOffset] == amp_cmd::kWrite &&
                       block[kFrameCmdOffset + 1] == amp_sub::kPreset;
    decoder_.feed(block);
    // One block may complete no message, or more than one.
    while (auto message = decoder_.take_message()) {
        received_.push_back(*message);
        handle(*message);
    }
    if (chunk) {
        ++chunks_received_;
        // Sent after the messages are handled, so when the last chunk is acknowledged the joined
        // preset is already parked in uploaded_.
        if (acknowledge) send(amp_cmd::kAck, amp_sub::kPreset, {}, report_seq_);
    }
}

void SimulatedAmp::handle(const DecodedMessage& message) {
    const std::uint8_t seq = message.seq.value_or(0);
    if (message.cmd == amp_cmd::kRequest && answer_requests) {
        if (message.sub == amp_sub::kFirmwareVersion) {
            send(amp_cmd::kReport, amp_sub::kFirmwareVersion, {0xCE, firmware[0], firmware[1], firmware[2], firmware[3]},
                 seq);
        } else if (message.sub == amp_sub::kPreset) {
            report_tone(seq);
        }
        return;
    }
    if (message.cmd != amp_cmd::kWrite) return;
    const bool edit = message.sub == amp_sub::kParameterChange || message.sub == amp_sub::kEffectToggle ||
                      message.sub == amp_sub::kEffectSwap;
    // A lost edit is dropped before the switch, so it gets no acknowledgement either.
    if (edit && !apply_edits) return;
    switch (message.sub) {
        case amp_sub::kPreset:
            if (auto preset = read_tone_payload_full(message.data)) uploaded_ = tone_from_preset(*preset);
            break;
        case amp_sub::kPresetSwitch:
            // The exchange empties uploaded_, so an upload takes effect once. A switch with
            // nothing parked keeps the current tone but is still acknowledged.
            if (uploaded_) tone_ = *std::exchange(uploaded_, std::nullopt);
            if (acknowledge) send(amp_cmd::kAck, amp_sub::kPresetSwitch, {}, seq);
            break;
        case amp_sub::kParameterChange:
            if (auto change = read_parameter_report(message.data))
                if (Effect* effect = find_effect(tone_, change->dsp_id)) set_param(*effect, change->index, change->value);
            break;
        case amp_sub::kEffectToggle:
            if (auto toggle = read_toggle_report(message.data))
                if (Effect* effect = find_effect(tone_, toggle->dsp_id)) effect->active = toggle->active;
            // Acknowledged whether or not the effect was found, and independently of the
            // acknowledge flag.
            send(amp_cmd::kAck, amp_sub::kEffectToggle, {}, seq);
            break;
        case amp_sub::kEffectSwap:
            if (auto swap = read_swap_report(message.data)) {
                if (Effect* effect = find_effect(tone_, swap->old_dsp_id)) {
                    // The slot keeps its place and its on/off state. Parameters start over at 0.5:
                    // a definition with three of them gives {0, 0.5}, {1, 0.5}, {2, 0.5}, while an
                    // id missing from the catalogue leaves the list empty.
                    effect->dspId = swap->new_dsp_id;
                    effect->params.clear();
                    if (const EffectDef* def = find_effect_def(swap->new_dsp_id))
                        for (std::size_t i = 0; i < def->param_count(); ++i)
                            effect->params.push_back({static_cast<std::int32_t>(i), 0.5f});
                }
            }
            send(amp_cmd::kAck, amp_sub::kEffectSwap, {}, seq);
            break;
        default: break;
    }
}

void SimulatedAmp::report_tone(std::uint8_t seq) {
    // Every chunk carries the sequence number of the request it answers.
    for (const Bytes& body : preset_chunk_bodies(encode_tone_payload(tone_), kReportChunk)) {
        send(amp_cmd::kReport, amp_sub::kPreset, body, seq);
    }
}

void SimulatedAmp::send(std::uint8_t cmd, std::uint8_t sub, const Bytes& body, std::uint8_t seq) {
    // The encoder gets a local variable as its counter, so report_seq_ stays unchanged.
    std::uint8_t unused_counter = seq;
    transport_.emit(TransportEvent::Notification{wrap_in_block(encode_frame(unused_counter, cmd, sub, body, seq, false))});
}

}  // namespace brindmoor::durud::testing
