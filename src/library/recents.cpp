/*
 * Works out which played tones count as the same and keeps the recents without repeats. An entry's
 * key comes from its ids where it has them, and otherwise from its name and a text of its whole
 * effect chain. That text is built from the parameter values up, so a change in how a value is
 * written changes which tones match.
 */
#include "library/recents.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "json/number_text.hpp"
#include "library/orderings.hpp"
#include "library/text_case.hpp"

namespace brindmoor::library {
namespace {

// Wide enough that no 32-bit float with a fraction is written with an exponent.
constexpr json::FixedForm plain_decimal{-64, 64};

std::string effect_text(const durud::Effect& effect) {
    std::vector<std::string> params;
    params.reserve(effect.params.size());
    // Sorting makes the text independent of how the parameters are stored: an active effect "x"
    // holding 1=0.5 and then 0=1 gives "1:x:0=1,1=0.5".
    for (const durud::Param* param : sort_params_by_index(effect.params)) {
        std::string text;
        json::append_integer_text(text, std::int64_t{param->index});
        text += '=';
        text += recent_value_text(param->value);
        params.push_back(std::move(text));
    }
    std::string text = effect.active ? "1:" : "0:";
    text += effect.dspId;
    text += ':';
    text += join_with(params, ',');
    return text;
}

std::int64_t whole_value(float value) {
    constexpr double low = static_cast<double>(std::numeric_limits<std::int64_t>::min());
    // 2^63: the first double beyond the signed 64-bit range.
    constexpr double high = -low;
    const double wide = value;
    // The bounds come before the cast, because casting a double outside the 64-bit range is
    // undefined behaviour.
    if (wide >= high) return std::numeric_limits<std::int64_t>::max();
    if (wide <= low) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(wide);
}

}  // namespace

std::string recent_value_text(float value) {
    if (std::isnan(value)) return "NaN";
    // Infinity equals its own truncation, so without this line it would be written as the largest
    // or smallest integer.
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // Negative zero passes here too and becomes "0", the same text as zero.
    if (std::trunc(value) == value) {
        std::string text;
        json::append_integer_text(text, whole_value(value));
        return text;
    }
    return json::float_text(value, plain_decimal);
}

std::string recent_signature(const durud::DurudTonePayload& payload) {
    std::vector<std::string> effects;
    effects.reserve(payload.sigpath.size());
    for (const durud::Effect& effect : payload.sigpath) effects.push_back(effect_text(effect));
    return join_with(effects, '|');
}

std::string recent_key(const RecentTone& tone) {
    if (tone.cloud_tone_id && !tone.cloud_tone_id->empty()) return "cloud-" + *tone.cloud_tone_id;
    if (tone.user_tone_id) return "local-" + *tone.user_tone_id;
    const std::string_view meta_id = trim_white_space(tone.payload.meta.id);
    if (!meta_id.empty()) return "payload-" + std::string(meta_id);
    return "payload-" + tone.name + "-" + recent_signature(tone.payload);
}

void add_recent_entry(std::vector<RecentTone>& recents, std::vector<std::string>& keys, RecentTone tone) {
    // The key is needed before `tone` is moved into the list.
    std::string key = recent_key(tone);
    if (auto found = std::ranges::find(keys, key); found != keys.end()) {
        // `found` gives the position for both lists, so `keys` is erased last, which invalidates
        // it.
        recents.erase(recents.begin() + (found - keys.begin()));
        keys.erase(found);
    }
    recents.insert(recents.begin(), std::move(tone));
    keys.insert(keys.begin(), std::move(key));
    // A call adds at most one entry, so removing one is enough: 50 entries and a new key make 51,
    // and the oldest goes.
    if (recents.size() > recent_limit) {
        recents.pop_back();
        keys.pop_back();
    }
}

}  // namespace brindmoor::library
