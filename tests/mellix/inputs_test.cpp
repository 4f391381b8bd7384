/*
 * Checks the pieces that go into a chat request: the language tag, the base tone and the text that
 * joins the user's prompt with that tone as JSON. choose_base_tone picks the tone,
 * append_preset_json writes it, and chat_input_text puts it after the prompt. Number formatting
 * has its own test, since every parameter value depends on it.
 */
#include "mellix/inputs.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "mellix/wire.hpp"

namespace brindmoor::mellix {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

struct LocaleCase {
    std::string input;
    std::string expected;
};

TEST(NormalizeLocale, TurnsLocaleTagsIntoLanguageTags) {
    // Anything after a point or an at sign is dropped, then underscores and hyphens both split the
    // tag and empty parts are skipped, so __fr__ca gives fr-CA. A script such as Hans is left out.
    // Without a language the result is en-US.
    const LocaleCase cases[] = {
        {"en-US", "en-US"}, {"en_us", "en-US"},   {"pt_BR.UTF-8", "pt-BR"}, {"de_DE.UTF-8", "de-DE"},
        {"zh-Hans-CN", "zh-CN"}, {"es-419", "es-419"}, {"FR", "fr"},     {"sr-Latn", "sr"},
        {"", "en-US"},      {".UTF-8", "en-US"}, {"_", "en-US"},         {"-", "en-US"},
        {"en-", "en"},      {"EN-gb", "en-GB"},  {"de_DE@euro", "de-DE"}, {"__fr__ca", "fr-CA"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(normalize_locale(input), expected) << input;
}

// The quote in the name makes the preset tests cover escaping as well.
durud::DurudTonePayload one_effect_tone() {
    durud::DurudTonePayload tone;
    tone.sigpath.push_back({.active = true, .dspId = "Twin", .params = {{0, 1.0f}, {1, 0.0f}, {2, 0.22f}}});
    tone.meta = {.name = "N\"ame", .icon = "i", .description = "d", .version = "v", .id = "x"};
    return tone;
}

std::string preset_of(const durud::DurudTonePayload& tone) {
    std::string out;
    append_preset_json(tone, out);
    return out;
}

TEST(PresetJson, CleanSlateStartsWithTheTempoAndSortedMeta) {
    const std::string preset = preset_of(clean_slate_tone());
    EXPECT_THAT(preset, StartsWith("{\"bpm\":120,\"meta\":{\"description\":\"\",\"icon\":\"icon.png\","));
    EXPECT_THAT(preset, HasSubstr("\"sigpath\":[{\"active\":true,\"dspId\":\"bias.noisegate\",\"params\":"
                                  "[{\"index\":0,\"value\":0.22},{\"index\":1,\"value\":0.06},"
                                  "{\"index\":2,\"value\":0}],\"type\":\"speaker_fx\"}"));
    EXPECT_THAT(preset, testing::EndsWith("],\"type\":\"jamup_speaker\"}"));
    EXPECT_EQ(clean_slate_tone().sigpath.size(), 7u);
}

// Loudness and extra gain are set so that their absence from the preset means something. Without a
// tempo the preset falls back to 120.
TEST(PresetJson, WritesWholeNumbersAsIntegersAndLeavesOutLoudness) {
    durud::DurudTonePayload tone = one_effect_tone();
    tone.bpm = 98.5f;
    tone.loudness = -12.0f;
    tone.extraGain = 3.0f;
    const std::string preset = preset_of(tone);
    EXPECT_THAT(preset, StartsWith("{\"bpm\":98.5,"));
    EXPECT_THAT(preset, HasSubstr("{\"index\":0,\"value\":1},{\"index\":1,\"value\":0},{\"index\":2,\"value\":0.22}"));
    EXPECT_THAT(preset, HasSubstr("\"name\":\"N\\\"ame\""));
    EXPECT_THAT(preset, Not(HasSubstr("loudness")));
    EXPECT_THAT(preset, Not(HasSubstr("extraGain")));
    tone.bpm.reset();
    EXPECT_THAT(preset_of(tone), StartsWith("{\"bpm\":120,"));
}

// Whole floats lose their decimal point, unlike in the stored history, and 0.22f keeps its short
// form. NaN and infinity become null because JSON has no such numbers.
TEST(PresetJson, NumbersFromFloats) {
    const std::pair<float, std::string> cases[] = {
        {120.0f, "120"},   {1.0f, "1"},       {0.0f, "0"},   {-3.0f, "-3"}, {0.22f, "0.22"},
        {1e15f, "1e+15"},  {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const auto& [value, expected] : cases) {
        std::string out;
        append_json_number_from_f32(value, out);
        EXPECT_EQ(out, expected) << value;
    }
}

// The separator is not escaped inside the prompt, so the first ### in the text need not be where
// the tone starts.
TEST(ChatInput, IsThePromptThenTheTone) {
    const auto tone = one_effect_tone();
    EXPECT_EQ(chat_input_text("a ### b", tone), "a ### b ### " + preset_of(tone));
}

TEST(BaseTone, PrefersTheLastToneThenAnAmpToneWithEffects) {
    durud::DurudTonePayload last = one_effect_tone();
    last.meta.name = "last";
    durud::DurudTonePayload amp = one_effect_tone();
    amp.meta.name = "amp";
    // This tone has a name but no effects, so it must be passed over for the clean slate.
    durud::DurudTonePayload empty_amp;
    empty_amp.meta.name = "empty";
    EXPECT_EQ(choose_base_tone(last, amp).meta.name, "last");
    EXPECT_EQ(choose_base_tone(std::nullopt, amp).meta.name, "amp");
    EXPECT_EQ(choose_base_tone(std::nullopt, empty_amp).meta.name, "Clean Slate");
    EXPECT_EQ(choose_base_tone(std::nullopt, std::nullopt).meta.name, "Clean Slate");
}

}  // namespace
}  // namespace brindmoor::mellix
