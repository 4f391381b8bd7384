// Pure decisions of the transport: ids, recognition, names, log forms, the write delay.

#include <gtest/gtest.h>

#include "adapters/ble/ble_ids.hpp"
#include "adapters/ble/recognition.hpp"
#include "adapters/ble/text_forms.hpp"
#include "adapters/ble/write_delay.hpp"

namespace brindmoor::adapters {
namespace {

// Parsing takes either letter case while the output is always upper case, so differently written
// addresses end up as the same id. The rejected texts are an empty one, one with five groups, one
// with dashes, one with a non-hex digit and one with a trailing colon.
TEST(BleIds, DeviceIdIsUpperCaseHexJoinedByColonsInPlatformOrder) {
    EXPECT_EQ(device_id(BleAddress{{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f}}), "0A:1B:2C:3D:4E:5F");
    auto parsed = BleAddress::parse("0a:1b:2C:3d:4E:5f");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(device_id(*parsed), "0A:1B:2C:3D:4E:5F");
    for (const char* bad : {"", "0A:1B:2C:3D:4E", "0A-1B-2C-3D-4E-5F", "0A:1B:2C:3D:4E:5G", "0A:1B:2C:3D:4E:5F:"}) {
        EXPECT_FALSE(BleAddress::parse(bad)) << bad;
    }
}

// Upper-case input equals the lower-case constant, so comparison does not depend on spelling. The
// first rejected text lacks three of its four dashes, the second ends in a character that is not
// hex.
TEST(BleIds, UuidTextRoundTripsInLowerCase) {
    EXPECT_EQ(durud_service_uuid.to_string(), "0000ffc0-0000-1000-8000-00805f9b34fb");
    EXPECT_EQ(x_notify_uuid.to_string(), "0000ffca-0000-1000-8000-00805f9b34fb");
    EXPECT_EQ(BleUuid::parse("0000FFC2-0000-1000-8000-00805F9B34FB"), durud_notify_uuid);
    EXPECT_FALSE(BleUuid::parse("0000ffc2000010008000-00805f9b34fb"));
    EXPECT_FALSE(BleUuid::parse("0000ffc2-0000-1000-8000-00805f9b34fx"));
}

// Signal strength is left empty, as recognition and naming are tested without it. The device class
// stays optional because the audio rule depends on whether it is present at all.
AdvertisedProperties props(std::optional<std::string> name, std::vector<BleUuid> services = {},
                           std::optional<std::uint32_t> class_of_device = std::nullopt) {
    return AdvertisedProperties{std::move(name), std::move(services), class_of_device, std::nullopt};
}

// Both answers are checked for every row, including devices that are not amps, since
// announced_name gives a name without regard to recognition.
struct RecognitionCase {
    const char* what;
    AdvertisedProperties properties;
    bool is_durud;
    const char* announced;
};

// A matching service decides at once. Otherwise the name must contain durud in any letter case,
// and it is turned down if it ends in audio and a device class is present. The class value does
// not matter: 0 rejects \"DURUD AUDIO\" just as 0x240404 rejects \"Durud 40 Audio\". The ending is
// tested on the raw name, so \"Durud audio \" with its trailing blank still passes, although it is
// announced trimmed.
TEST(Recognition, FollowsServicesThenNameThenAudioClassRule) {
    const BleUuid other = BleUuid::from_short(0x180f);
    const RecognitionCase cases[] = {
        {"Durud service, no name", props(std::nullopt, {durud_service_uuid}), true, "Durud"},
        {"X service, unrelated name", props("Speaker", {other, x_service_uuid}), true, "Speaker"},
        {"upper-case name", props("DURUD MINI"), true, "DURUD MINI"},
        {"letters apart", props("D-u-r-u-d"), false, "D-u-r-u-d"},
        {"audio name with class", props("Durud 40 Audio", {}, 0x240404), false, "Durud 40 Audio"},
        {"audio name without class", props("Durud 40 Audio"), true, "Durud 40 Audio"},
        {"AUDIO name with class", props("DURUD AUDIO", {}, 0), false, "DURUD AUDIO"},
        {"audio then blank, with class", props("Durud audio ", {}, 1), true, "Durud audio"},
        {"audio service beats class rule", props("Durud Audio", {durud_service_uuid}, 1), true, "Durud Audio"},
        {"padded name", props("  Durud Go\t"), true, "Durud Go"},
        {"blank name with service", props("   ", {durud_service_uuid}), true, "Durud"},
        {"no name, no service", props(std::nullopt, {other}), false, "Durud"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_durud_amp(c.properties), c.is_durud) << c.what;
        EXPECT_EQ(announced_name(c.properties), c.announced) << c.what;
    }
}

// The name is quoted raw with its quotes and line break escaped, so one sighting stays on one
// line. A missing name is shown as empty quotes, whereas a missing class or signal strength is
// shown as None.
TEST(Recognition, DiscoveredLineShowsRawNameQuotedAndEveryField) {
    AdvertisedProperties p{" Durud \"Neo\"\n", {durud_service_uuid, x_service_uuid}, 7, -60};
    EXPECT_EQ(discovered_line("0A:1B:2C:3D:4E:5F", p, true, false),
              "discovered id=0A:1B:2C:3D:4E:5F name=\" Durud \\\"Neo\\\"\\n\" "
              "services=[0000ffc0-0000-1000-8000-00805f9b34fb, 0000ffc8-0000-1000-8000-00805f9b34fb] "
              "class=Some(7) rssi=Some(-60) is_durud=true scanning=false");
    EXPECT_EQ(discovered_line("0A:1B:2C:3D:4E:5F", props(std::nullopt), false, true),
              "discovered id=0A:1B:2C:3D:4E:5F name=\"\" services=[] class=None rssi=None is_durud=false "
              "scanning=true");
}

TEST(TextForms, DebugFormsEscapeWhatCouldBreakALine) {
    EXPECT_EQ(debug_quoted("a\"b\\c\td\re\x01\x7f"), "\"a\\\"b\\\\c\\td\\re\\u{1}\\u{7f}\"");
    // The explicit length is needed because a string_view built from the pointer alone would stop
    // at the zero byte and lose the y.
    EXPECT_EQ(debug_quoted(std::string_view("x\0y", 3)), "\"x\\0y\"");
    EXPECT_EQ(debug_quoted("Dürüd"), "\"Dürüd\"");
    EXPECT_EQ(debug_optional(std::string("Amp")), "Some(\"Amp\")");
    EXPECT_EQ(debug_optional(std::nullopt), "None");
}

// White space is matched as whole UTF-8 characters, not byte by byte, and only at the ends, so the
// blank inside \"Dur ud\" stays. Incomplete or stray bytes are left as they are instead of being
// trimmed or rejected. An empty text counts as blank.
TEST(TextForms, TrimsUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(trim_white_space("\u00a0\u3000 Durud\u2003\n"), "Durud");
    EXPECT_EQ(trim_white_space("Dur ud"), "Dur ud");
    EXPECT_EQ(trim_white_space("\xc2"), "\xc2");    // a cut character stays
    EXPECT_EQ(trim_white_space("a\x85"), "a\x85");  // a stray byte is not NEL
    EXPECT_TRUE(is_blank(" \t\u2028"));
    EXPECT_TRUE(is_blank(""));
    EXPECT_FALSE(is_blank(" x "));
}

// The whole text has to be a number; surrounding blanks, units, a minus sign or a second plus give
// the default of 10. An explicit 0 is kept and is not the same as an absent value. The largest
// 64-bit value is accepted, but one more overflows and falls back to 10 instead of being capped.
TEST(WriteDelay, ReadsAnUnsignedDecimalWithOptionalPlusElseTen) {
    struct Case {
        std::optional<std::string_view> text;
        std::uint64_t ms;
    };
    const Case cases[] = {
        {"25", 25},
        {"+25", 25},
        {"0025", 25},
        {"0", 0},
        {"", 10},
        {std::nullopt, 10},
        {" 25", 10},
        {"25 ", 10},
        {"25ms", 10},
        {"-5", 10},
        {"+", 10},
        {"-", 10},
        {"2.5", 10},
        {"++5", 10},
        {"18446744073709551615", 18446744073709551615ULL},
        {"18446744073709551616", 10},
        {"\xff", 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(write_delay_ms_from_text(c.text), c.ms) << (c.text ? std::string(*c.text) : "(absent)");
    }
}

// Small values pass through unchanged, while the largest 64-bit count is cut to max_write_delay.
// The last check adds that limit to a time point 876000 hours after the clock's epoch: the sum
// must still lie later, so the limit has to leave room for the clock's own reading and not merely
// fit the duration type.
TEST(WriteDelay, ClampsWhatTheClockCannotHold) {
    EXPECT_EQ(write_delay_from_ms(25), std::chrono::milliseconds(25));
    EXPECT_EQ(write_delay_from_ms(18446744073709551615ULL), max_write_delay);
    // The clamped pause still fits on a clock that has run for a long time.
    const auto far = std::chrono::steady_clock::time_point(std::chrono::hours(24 * 365 * 100));
    EXPECT_GT(far + std::chrono::duration_cast<std::chrono::steady_clock::duration>(max_write_delay), far);
}

}  // namespace
}  // namespace brindmoor::adapters
