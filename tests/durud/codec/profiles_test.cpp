#include "durud/codec/profiles.hpp"

#include <gtest/gtest.h>

#include "durud/codec/preset_encoder.hpp"
#include "hex.hpp"
#include "printers.hpp"

namespace brindmoor::durud {
namespace {

using ::brindmoor::durud::PrintTo;

using testing::ascii;
using testing::concat;
using testing::hex;

struct ProfileRow {
    AmpModel model;
    std::string_view name;
    bool full_layout_first;
    bool trailing_zero;
    bool ignore_while_sending;
    bool name_after_sent;
    bool queue_swap;
    std::optional<double> refresh;
};

class Profiles : public ::testing::TestWithParam<ProfileRow> {};

// A payload that the short layout reads as seven "Twin" slots, and the full layout (which takes
// the one-character strings as version, description and icon) reads differently.
Bytes short_layout_payload() {
    Bytes payload = hex("00 7F A1 78 A1 4E");
    for (int i = 0; i < 7; ++i) payload = concat({payload, hex("A4"), ascii("Twin"), hex("C3 90")});
    return payload;
}

TEST_P(Profiles, AnswerAsTheTableSays) {
    const ProfileRow& row = GetParam();
    const auto profile = profile_for(row.model);
    EXPECT_EQ(amp_model_name(row.model), row.name);
    EXPECT_EQ(profile->edit_body_trailing_zero(), row.trailing_zero);
    EXPECT_EQ(profile->ignore_preset_while_sending(), row.ignore_while_sending);
    EXPECT_EQ(profile->name_preset_after_sent_tone(), row.name_after_sent);
    EXPECT_EQ(profile->queue_swap_activation(), row.queue_swap);
    EXPECT_FALSE(profile->readback_verification_enabled());
    EXPECT_EQ(profile->refresh_delay(), row.refresh);

    // The full-layout readers take an encoded tone's header; the short-layout readers fall back to
    // the lenient parser on it, which reports the name it found the models under.
    DurudTonePayload tone;
    tone.meta.name = "Lead";
    tone.sigpath = {Effect{true, "Twin", {}}};
    const auto preset = profile->decode_preset(encode_tone_payload(tone));
    ASSERT_TRUE(preset.has_value());
    EXPECT_EQ(preset->name, "Lead");
    const bool lenient = preset->effects[0].found_name.has_value();
    EXPECT_EQ(lenient, !row.full_layout_first);
    EXPECT_TRUE(profile->decode_preset(short_layout_payload()).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Profiles,
    ::testing::Values(ProfileRow{AmpModel::Durud2, "Durud2", false, true, true, true, true, std::nullopt},
                      ProfileRow{AmpModel::DurudNeo, "DurudNeo", false, true, true, true, true, std::nullopt},
                      ProfileRow{AmpModel::DurudGo, "DurudGo", true, true, false, false, true, std::nullopt},
                      ProfileRow{AmpModel::Durud40, "Durud40", true, false, true, false, false, 0.0},
                      ProfileRow{AmpModel::Unknown, "Unknown", true, false, true, false, false, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brindmoor::durud
