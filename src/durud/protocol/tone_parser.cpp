/*
 * Salvages an amp preset by searching the bytes for patterns instead of decoding the message
 * structure. find_candidates looks for string markers followed by printable text and keeps those
 * that match_row can tie to a catalogue row. read_candidate then collects parameter entries from
 * the bytes between one match and the next. parse_tone_lenient finally gives each effect kind its
 * first candidate in payload order, or a placeholder. Bytes that fit no pattern are stepped over
 * and never reported.
 */
#include "durud/protocol/tone_parser.hpp"

#include <array>
#include <string_view>
#include <vector>

#include "durud/codec/catalogue.hpp"
#include "durud/codec/messages.hpp"
#include "durud/codec/wire_float.hpp"

namespace brindmoor::durud {
namespace {

constexpr std::size_t kMaxRun = 64;
constexpr std::size_t kMinRun = 3;
constexpr std::size_t kMinSuffixAfterDot = 4;
constexpr std::size_t kMinRunForTail = 6;
constexpr std::size_t kTailSkip = 2;

// run points into the payload, so a candidate must not outlive it. marker_at is where the string
// marker stands and ends the region of the candidate before; params_at is the first byte behind
// the name and its on/off byte, if there is one.
struct Candidate {
    std::string_view run;
    const EffectDef* row = nullptr;
    std::size_t params_at = 0;
    std::size_t marker_at = 0;
    bool active = true;
};

bool printable(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x7E;
}

// Where the text behind a string marker starts, or none when the byte is no marker.
std::optional<std::size_t> text_start(ByteView payload, std::size_t pos) {
    const std::uint8_t byte = payload[pos];
    if (byte == kLongString) {
        // The byte after this marker is skipped unread, because printable_run finds the end of the
        // text from the bytes themselves. The position returned can lie past the payload, so the
        // caller checks it.
        return pos + 2;
    }
    if (byte >= 0xA0 && byte <= 0xBF) {
        return pos + 1;
    }
    return std::nullopt;
}

std::string_view printable_run(ByteView payload, std::size_t from) {
    std::size_t end = from;
    while (end < payload.size() && end - from < kMaxRun && printable(payload[end])) {
        ++end;
    }
    return {reinterpret_cast<const char*>(payload.data()) + from, end - from};
}

// Only the exact lookup uses this replacement; the looser rules and the resulting effect keep the
// run as it was read.
std::string_view lookup_key(std::string_view run) {
    if (run == "bias.reve") {
        return "bias.reverb";
    }
    if (run == "DelayMW") {
        return "DelayMultiHead";
    }
    return run;
}

// Rule A: the part after the run's last '.' (at least 4 bytes) ends the dspId.
bool matches_after_dot(std::string_view run, std::string_view dsp_id) {
    const auto dot = run.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    const std::string_view tail = run.substr(dot + 1);
    // "x.Twin" fits an id ending in "Twin", but "x.Amp" fits none, since three bytes are too few.
    return tail.size() >= kMinSuffixAfterDot && dsp_id.ends_with(tail);
}

// Rule B: the run without its first two bytes ends a longer dspId.
bool matches_tail(std::string_view run, std::string_view dsp_id) {
    // For example "bXverb" fits "bias.reverb": it is shorter, and what follows its first two
    // bytes, "verb", ends the id.
    return run.size() >= kMinRunForTail && run.size() < dsp_id.size() &&
           dsp_id.ends_with(run.substr(kTailSkip));
}

// Goes from strict to loose: an exact id, then the first row that fits rule A or B, then a prefix.
// The order matters, as a loose rule tried first could take a run that names another row exactly.
const EffectDef* match_row(std::string_view run) {
    if (const EffectDef* exact = find_effect_def(lookup_key(run))) {
        return exact;
    }
    // A run of the minimum length counts only as an exact id.
    if (run.size() == kMinRun) {
        return nullptr;
    }
    for (const EffectDef& row : effect_catalogue()) {
        if (matches_after_dot(run, row.dspId) || matches_tail(run, row.dspId)) {
            return &row;
        }
    }
    const EffectDef* prefixed = nullptr;
    for (const EffectDef& row : effect_catalogue()) {
        if (row.dspId.size() > run.size() && row.dspId.starts_with(run)) {
            // A second row with the same prefix makes the run ambiguous, so it gives no match
            // instead of a guess.
            if (prefixed != nullptr) {
                return nullptr;
            }
            prefixed = &row;
        }
    }
    return prefixed;
}

std::vector<Candidate> find_candidates(ByteView payload, std::size_t start) {
    std::vector<Candidate> found;
    std::size_t pos = start;
    while (pos < payload.size()) {
        const auto from = text_start(payload, pos);
        if (!from || *from >= payload.size()) {
            ++pos;
            continue;
        }
        const std::string_view run = printable_run(payload, *from);
        const EffectDef* row = run.size() < kMinRun ? nullptr : match_row(run);
        if (row == nullptr) {
            // Moves on by one byte only, so a real marker inside the rejected text is still found.
            ++pos;
            continue;
        }
        std::size_t j = *from + run.size();
        bool active = true;
        // Without an on/off byte the effect stays active, and the parameters start directly behind
        // the name.
        if (j < payload.size() && (payload[j] == kEffectOn || payload[j] == kEffectOff)) {
            active = payload[j] == kEffectOn;
            ++j;
        }
        found.push_back(Candidate{run, row, j, pos, active});
        if (j >= payload.size()) {
            break;
        }
        pos = j;
    }
    return found;
}

AmpEffect read_candidate(const Candidate& candidate, ByteView payload, std::size_t region_end) {
    const std::size_t count = candidate.row->param_count();
    AmpEffect effect{std::string(candidate.row->dspId), std::vector<float>(count, kUnsetParamValue),
                     std::string(candidate.run), candidate.active};
    std::vector<bool> stored(count, false);
    std::size_t q = candidate.params_at;
    // An entry is an index, a separator, a float marker and a big-endian float, and must lie
    // wholly before region_end. Adding on the left avoids the unsigned wrap that a subtraction
    // from a small region_end could cause.
    while (q + kEntrySize - 1 < region_end) {
        const std::size_t index = payload[q];
        if (payload[q + 1] != kEntrySeparator || index >= count || payload[q + 2] != kFloatMarker) {
            ++q;
            continue;
        }
        // The first accepted value of an index wins; a repeat is searched byte by byte for another
        // entry.
        if (stored[index]) {
            ++q;
            continue;
        }
        const float value = read_f32_be(&payload[q + 3]);
        // A refused value leaves the parameter at kUnsetParamValue and not stored, so a later
        // entry with this index can still fill it.
        if (accept_param_value(effect.dspId, index, value)) {
            effect.values[index] = value;
            stored[index] = true;
        }
        q += kEntrySize;
    }
    return effect;
}

AmpEffect placeholder(EffectKind kind) {
    return AmpEffect{"_missing." + std::string(effect_kind_word(kind)), {}, std::nullopt, false};
}

}  // namespace

std::optional<AmpPreset> parse_tone_lenient(std::string name, ByteView payload, std::size_t start) {
    const std::vector<Candidate> candidates = find_candidates(payload, start);
    if (candidates.empty()) {
        return std::nullopt;
    }
    std::vector<std::optional<AmpEffect>> read;
    read.reserve(candidates.size());
    // With markers at 10 and 50, the first region ends before byte 50. The last one ends at
    // payload.size() - 1, which cannot wrap because a candidate implies a non-empty payload.
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        // The final byte, the encoder's checksum, is never read as a parameter.
        const std::size_t region_end =
            k + 1 < candidates.size() ? candidates[k + 1].marker_at : payload.size() - 1;
        read.emplace_back(read_candidate(candidates[k], payload, region_end));
    }
    AmpPreset preset{std::move(name), {}};
    preset.effects.reserve(kEffectKindCount);
    for (std::size_t slot = 0; slot < kEffectKindCount; ++slot) {
        // Relies on the kinds being numbered from 0 without gaps; an effect's position in the
        // preset is its kind's number.
        const auto kind = static_cast<EffectKind>(slot);
        std::optional<AmpEffect> chosen;
        for (std::size_t k = 0; k < candidates.size() && !chosen; ++k) {
            // Further candidates of a kind already placed are dropped.
            if (candidates[k].row->kind == kind && read[k]) {
                chosen = std::move(read[k]);
                read[k].reset();
            }
        }
        preset.effects.push_back(chosen ? std::move(*chosen) : placeholder(kind));
    }
    return preset;
}

}  // namespace brindmoor::durud
