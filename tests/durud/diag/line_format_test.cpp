/*
 * Checks how a log line is put together: the time stamp, the bracketed target, the escaped message
 * and the closing line feed, plus the separate cut for long texts. The pieces are tested alone
 * through tables, then format_terminated_line is tested as a whole, where a stray line feed in the
 * target or message must not start a second line. The instants are fixed, so the expected texts
 * are exact.
 */
#include "durud/diag/line_format.hpp"

#include <gtest/gtest.h>

#include "diag_test_support.hpp"

namespace brindmoor::diag {
namespace {

using namespace std::chrono;
using testing::example_instant;

struct TimeOfDayCase {
    const char* name;
    system_clock::time_point instant;
    const char* expected;
};

// The stamp holds no date, so day + 24 h + 1 ms gives 00:00:00.001 again. Fractions are cut, not
// rounded: 999'999 microseconds stay .999 and do not carry over into the next day. An instant
// before 1970 gives all zeros instead of a time counted backwards.
TEST(FormatTimeOfDay, StampsUtcTimeOfDayWithTruncatedMilliseconds) {
    const sys_days day = sys_days{year{2026} / December / 16};
    const TimeOfDayCase cases[] = {
        {"example instant", example_instant(), "07:05:09.042"},
        {"midnight", day, "00:00:00.000"},
        {"last millisecond of the day", day + hours{23} + minutes{59} + seconds{59} + microseconds{999'999},
         "23:59:59.999"},
        {"sub-millisecond part is dropped", day + hours{12} + nanoseconds{999'900}, "12:00:00.000"},
        {"no date: next day wraps", day + hours{24} + milliseconds{1}, "00:00:00.001"},
        {"unix epoch", system_clock::time_point{}, "00:00:00.000"},
        {"one second before 1970", system_clock::time_point{} - seconds{1}, "00:00:00.000"},
        {"years before 1970", sys_days{year{1969} / July / 20} + hours{20} + minutes{17}, "00:00:00.000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_time_of_day(c.instant), c.expected) << c.name;
    }
}

TEST(FormatTerminatedLine, JoinsStampTargetAndMessage) {
    EXPECT_EQ(format_terminated_line(example_instant(), "durud", "requesting current tone seq=12"),
              "07:05:09.042 [durud] requesting current tone seq=12\n");
    // An empty message still leaves the blank after the tag, so the layout of a line does not
    // depend on its content.
    EXPECT_EQ(format_terminated_line(example_instant(), "ui:settings", ""), "07:05:09.042 [ui:settings] \n");
}

struct EscapeCase {
    std::string_view input;
    std::string_view expected;
};

// Covers ASCII controls, the C1 controls U+0080 to U+009F, the separators U+2028 and U+2029, and
// the direction marks U+202A to U+202E and U+2066 to U+2069. The code points just outside those
// ranges stay as they are, and so do incomplete UTF-8 sequences. A backslash is not doubled, so
// the escaped text cannot be turned back into the input without doubt.
TEST(AppendEscaped, WritesControlCharactersAsVisibleEscapes) {
    using namespace std::string_view_literals;
    // The entry with an embedded NUL needs the sv suffix: a plain literal would become a
    // string_view that ends at the first NUL, and the rest would go untested.
    const EscapeCase cases[] = {
        {"plain text stays", "plain text stays"},
        {"two\nlines", "two\\nlines"},
        {"carriage\rreturn", "carriage\\rreturn"},
        {"tab\there", "tab\\there"},
        {"nul\0byte"sv, "nul\\x00byte"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"bell\x07", "bell\\x07"},
        {"unit\x1f", "unit\\x1f"},
        {"delete\x7f", "delete\\x7f"},
        {"next\xc2\x85line", "next\\u0085line"},
        {"csi\xc2\x9b[31m", "csi\\u009b[31m"},
        {"first C1 \xc2\x80", "first C1 \\u0080"},
        {"no-break\xc2\xa0space", "no-break\xc2\xa0space"},
        {"lone lead byte \xc2", "lone lead byte \xc2"},
        {"Br\u00fccke \u2014 ok", "Br\u00fccke \u2014 ok"},
        {"line\u2028separator", "line\\u2028separator"},
        {"paragraph\u2029separator", "paragraph\\u2029separator"},
        {"\u202aembed \u202bembed \u202cpop \u202doverride \u202eoverride",
         "\\u202aembed \\u202bembed \\u202cpop \\u202doverride \\u202eoverride"},
        {"\u2066isolate \u2067isolate \u2068isolate \u2069pop",
         "\\u2066isolate \\u2067isolate \\u2068isolate \\u2069pop"},
        {"neighbours stay \u2027\u202f\u2065\u206a", "neighbours stay \u2027\u202f\u2065\u206a"},
        {"cut short \xe2\x80", "cut short \xe2\x80"},
        {R"(back\slash and "quotes")", R"(back\slash and "quotes")"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The existing prefix proves that the text is added at the end and that nothing already in
        // the string is replaced or escaped again.
        std::string out = "prefix ";
        append_escaped(out, c.input);
        EXPECT_EQ(out, "prefix " + std::string(c.expected)) << "input: " << c.expected;
    }
}

TEST(FormatTerminatedLine, MessageAndTargetCannotForgeALine) {
    const std::string line = format_terminated_line(example_instant(), "ui:x\n07:00:00.000 [app",
                                                    "ok\n07:05:09.042 [app] forged\r\n");
    EXPECT_EQ(line, "07:05:09.042 [ui:x\\n07:00:00.000 [app] ok\\n07:05:09.042 [app] forged\\r\\n\n");
    // The first line feed found must also be the last byte, so the whole result is one line
    // whatever the caller passed in.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
}

struct CapCase {
    const char* name;
    std::string input;
    std::size_t max_bytes;
    std::string expected;
};

// The marker counts towards the cap. With a cap of 5 + marker, five bytes are left for text;
// "xxxx" takes four and the two-byte character would need a sixth, so it is dropped whole and the
// result ends one byte under the cap. With a cap of 3 + marker, "a" leaves two bytes, too few for
// a four-byte character. When no room is left for text, the marker is still written in full.
TEST(CapText, CutsLongTextsAtACharacterBoundaryAndMarksThem) {
    const std::string marker(kTruncationMarker);
    const CapCase cases[] = {
        {"short text stays", "abc", 20, "abc"},
        {"exactly the cap stays", std::string(20, 'x'), 20, std::string(20, 'x')},
        {"one over is cut with room for the marker", std::string(21, 'x'), 20,
         std::string(20 - marker.size(), 'x') + marker},
        {"a two-byte character is never split", std::string(4, 'x') + "\u00e9" + std::string(30, 'y'),
         5 + marker.size(), "xxxx" + marker},
        {"a four-byte character is never split", "a\U0001F3B8" + std::string(30, 'b'), 3 + marker.size(), "a" + marker},
        {"a cap below the marker keeps only the marker", std::string(40, 'x'), 3, marker},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cap_text(c.input, c.max_bytes), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace brindmoor::diag
