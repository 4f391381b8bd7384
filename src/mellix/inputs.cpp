/*
 * Prepares what goes into a chat request: a locale tag, the tone to start from, and the prompt
 * text joined with that tone as JSON. The base tone is chosen in a fixed order, ending in a
 * built-in tone that is made once and shared. Nothing else is kept between calls.
 */
#include "mellix/inputs.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "mellix/wire.hpp"

namespace brindmoor::mellix {
namespace {

bool all_of_kind(std::string_view piece, std::size_t length, int (*is_kind)(int)) {
    // The unsigned char parameter matters: the character functions are undefined for negative
    // values, which a plain char may hold for non-ASCII bytes.
    return piece.size() == length &&
           std::all_of(piece.begin(), piece.end(), [is_kind](unsigned char c) { return is_kind(c) != 0; });
}

// Accepts two letters such as "US" or three digits such as "419"; a four-letter piece such as
// "Hant" is not a region.
bool is_region(std::string_view piece) {
    return all_of_kind(piece, 2, [](int c) { return std::isalpha(c); }) ||
           all_of_kind(piece, 3, [](int c) { return std::isdigit(c); });
}

std::string ascii_case(std::string_view text, int (*convert)(int)) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [convert](unsigned char c) { return static_cast<char>(convert(c)); });
    return out;
}

std::vector<std::string_view> split_pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Runs one step past the end so that the last piece is added too. Empty pieces are kept:
    // "en__US" gives "en", "" and "US", and an empty text gives one empty piece.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '_' || text[i] == '-') {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

// Each value's place in the list becomes its param index, so reordering the values changes which
// param they set.
durud::Effect effect(std::string dsp_id, bool active, std::vector<float> values) {
    durud::Effect slot{.active = active, .dspId = std::move(dsp_id), .params = {}};
    for (std::size_t i = 0; i < values.size(); ++i) {
        slot.params.push_back({static_cast<std::int32_t>(i), values[i]});
    }
    return slot;
}

durud::DurudTonePayload make_clean_slate() {
    durud::DurudTonePayload tone;
    tone.bpm = 120.0f;
    tone.sigpath = {
        effect("bias.noisegate", true, {0.22f, 0.06f, 0.0f}),
        effect("LA2AComp", false, {0.0f, 0.71f, 0.72f}),
        effect("Booster", false, {0.77f}),
        effect("Twin", true, {0.5f, 0.5f, 0.5f, 0.5f, 0.7f}),
        effect("Flanger", false, {0.48f, 0.49f, 0.69f}),
        effect("VintageDelay", false, {0.66f, 0.19f, 0.35f, 1.0f}),
        effect("bias.reverb", true, {0.29f, 0.41f, 0.29f, 0.39f, 0.58f, 0.65f, 0.2f, 1.0f}),
    };
    tone.meta = durud::Meta{.name = "Clean Slate",
                            .icon = "icon.png",
                            .description = "",
                            .version = "0.7",
                            .id = "8F0D4C2E-0000-4000-8000-00000000C1EA"};
    return tone;
}

}  // namespace

// "en_US.UTF-8" is cut at the dot and gives "en-US", "zh_Hant_TW" gives "zh-TW", and an empty text
// gives "en-US". Without a region the language stands alone.
std::string normalize_locale(std::string_view locale) {
    const std::size_t cut = locale.find_first_of("@.");
    const std::vector<std::string_view> pieces = split_pieces(locale.substr(0, cut));
    const auto language = std::find_if(pieces.begin(), pieces.end(), [](std::string_view p) { return !p.empty(); });
    if (language == pieces.end()) return "en-US";
    std::string result = ascii_case(*language, [](int c) { return std::tolower(c); });
    // The search starts after the language, since a two-letter language would pass as a region
    // itself.
    const auto region = std::find_if(std::next(language), pieces.end(), is_region);
    if (region != pieces.end()) result += "-" + ascii_case(*region, [](int c) { return std::toupper(c); });
    return result;
}

const durud::DurudTonePayload& clean_slate_tone() {
    // Built on the first call, which the language makes safe across threads; the reference stays
    // valid afterwards.
    static const durud::DurudTonePayload tone = make_clean_slate();
    return tone;
}

durud::DurudTonePayload choose_base_tone(const std::optional<durud::DurudTonePayload>& last_tone,
                                         const std::optional<durud::DurudTonePayload>& amp_tone) {
    // The last tone wins even when it has no effects, whereas the amp's tone counts only if it has
    // some.
    if (last_tone) return durud::clone_tone_payload(*last_tone);
    if (amp_tone && !amp_tone->sigpath.empty()) return durud::clone_tone_payload(*amp_tone);
    return clean_slate_tone();
}

// The prompt must arrive trimmed, as nothing is trimmed here. "warm jazz" becomes "warm jazz ### "
// followed by the tone's JSON.
std::string chat_input_text(std::string_view trimmed_prompt, const durud::DurudTonePayload& tone) {
    std::string text(trimmed_prompt);
    text += " ### ";
    append_preset_json(tone, text);
    return text;
}

}  // namespace brindmoor::mellix
