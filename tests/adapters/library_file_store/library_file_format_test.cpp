/*
 * Pins down the library's JSON format as text, without touching the disk. The writing tests
 * compare the complete output, so a change in layout, key order or number format shows up at once.
 * The reading tests feed hand-written JSON to read_library_file and check which gaps take
 * defaults, which oddities are tolerated and which faults reject the document. Some reading tests
 * write the result out again to show what the next save would keep.
 */
#include "adapters/library_file_store/library_file_format.hpp"

#include <gtest/gtest.h>

#include <string>

namespace brindmoor::adapters {
namespace {

using library::LibraryDocument;
using library::LibrarySort;
using library::ToneCategory;
using library::UserTone;

std::string file_text(const LibraryDocument& document) {
    std::string out;
    write_library_file(document, out);
    return out;
}

// A tone object with every required key; `extra` goes before the closing brace.
std::string tone_object(std::string_view extra = "", std::string_view created_at = "12") {
    // `created_at` is pasted in unquoted, so a caller can pass a number or a quoted string to
    // provoke a type fault. `extra` follows the last value directly and must therefore begin with
    // a comma. The cloud keys, category_id and bpm are left out on purpose, as they are optional.
    return R"({"id":"t","name":"N","created_at":)" + std::string(created_at) +
           R"(,"updated_at":13.5,"payload":{"sigpath":[],"meta":{"name":"","icon":"","description":"",)"
           R"("version":"","id":""}},"amp_category":"clean","amp_dsp_id":"","is_favorited":false,)"
           R"("source_meta_id":"")" +
           std::string(extra) + "}";
}

// Changes the first match only. `from` must occur in the text: otherwise find gives npos and
// replace throws std::out_of_range, so a pattern that no longer fits cannot pass unnoticed.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    return text.replace(text.find(from), from.size(), to);
}

// Empty arrays stay on one line, and no newline follows the last brace.
TEST(WriteLibraryFile, EmptyDocumentIsSixLines) {
    EXPECT_EQ(file_text({}),
              "{\n"
              "  \"tones\": [],\n"
              "  \"categories\": [],\n"
              "  \"sort\": \"lastUpdated\",\n"
              "  \"seeded_default_categories\": false\n"
              "}");
}

TEST(WriteLibraryFile, FullLayoutWithNumberTexts) {
    LibraryDocument document;
    UserTone tone;
    tone.id = "t1";
    // Holds a real tab and real quotes. The expected text is a raw string, so its \t and \" are
    // the two-character escapes the writer must produce.
    tone.name = "Tab\there \"q\"";
    tone.created_at = 12;
    // Keeps its fraction, while whole times gain ".0": 12 is written as 12.0.
    tone.updated_at = 1765870000.5;
    tone.payload.bpm = 120.0f;
    tone.payload.loudness = 0.5f;
    // The float 0.1f must come out as 0.1; widened to double first, it would print as
    // 0.10000000149011612.
    tone.payload.sigpath.push_back(durud::Effect{false, "Twin", {{-3, 0.1f}}});
    tone.amp_category = "clean";
    tone.is_favorited = true;
    tone.category_id = "c1";
    document.tones.push_back(tone);
    // The category's creation time follows the same rule as a tone's, so 7 becomes 7.0.
    document.categories.push_back(ToneCategory{"c1", "Rock", "guitars.fill", "red", 7});
    document.sort = LibrarySort::name;
    document.seeded_default_categories = true;
    EXPECT_EQ(file_text(document), R"({
  "tones": [
    {
      "id": "t1",
      "name": "Tab\there \"q\"",
      "created_at": 12.0,
      "updated_at": 1765870000.5,
      "payload": {
        "bpm": 120.0,
        "loudness": 0.5,
        "extraGain": null,
        "sigpath": [
          {
            "active": false,
            "dspId": "Twin",
            "params": [
              {
                "index": -3,
                "value": 0.1
              }
            ]
          }
        ],
        "meta": {
          "name": "",
          "icon": "",
          "description": "",
          "version": "",
          "id": ""
        }
      },
      "amp_category": "clean",
      "amp_dsp_id": "",
      "is_favorited": true,
      "source_meta_id": "",
      "cloud_id": null,
      "cloud_updated_at": null,
      "last_toneharbor_action_at": null,
      "cloud_error": null,
      "category_id": "c1"
    }
  ],
  "categories": [
    {
      "id": "c1",
      "name": "Rock",
      "icon_name": "guitars.fill",
      "color_key": "red",
      "created_at": 7.0
    }
  ],
  "sort": "name",
  "seeded_default_categories": true
})");
}

TEST(ReadLibraryFile, ReadsBackWhatWasWritten) {
    LibraryDocument document;
    UserTone tone;
    tone.id = "t1";
    tone.name = "Ünïcode ΟΔΟΣ";
    // Neither 0.1 nor 1e-7 is exact in binary, and the comparison below is exact, so the written
    // digits must be enough to restore the same double.
    tone.created_at = 0.1;
    tone.updated_at = 1e-7;
    tone.payload.extraGain = -2.5f;
    // The parameters are out of index order (2, then 0) and must come back in that order, not
    // sorted.
    tone.payload.sigpath.push_back(durud::Effect{true, "Plexi", {{2, 0.25f}, {0, 1.0f}}});
    tone.payload.meta = durud::Meta{"n", "i", "d", "1.2", "m"};
    tone.cloud_id = "c";
    tone.cloud_updated_at = 5;
    tone.last_toneharbor_action_at = 6;
    tone.cloud_error = "e";
    document.tones = {tone, tone};  // two tones with one id load as they are
    document.categories.push_back(ToneCategory{"c", "", "", "", 1});
    document.sort = LibrarySort::dateAdded;
    document.seeded_default_categories = true;
    auto read = read_library_file(file_text(document));
    ASSERT_TRUE(read.has_value()) << read.error().message();
    EXPECT_EQ(*read, document);
}

TEST(ReadLibraryFile, MissingKeysTakeTheirDefaults) {
    // Every top-level key may be absent; the result equals a default document.
    auto empty = read_library_file("{}");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, LibraryDocument{});

    auto tone = read_library_file(R"({"tones":[)" + tone_object() + "]}");
    ASSERT_TRUE(tone.has_value()) << tone.error().message();
    // Stops the test before tones[0] is used on an empty list.
    ASSERT_EQ(tone->tones.size(), 1u);
    const UserTone& read = tone->tones[0];
    // The JSON holds the integer 12, which is accepted for a floating-point time.
    EXPECT_EQ(read.created_at, 12.0);
    EXPECT_FALSE(read.cloud_id || read.cloud_updated_at || read.last_toneharbor_action_at ||
                 read.cloud_error || read.category_id);
    // The next save writes an integer time with ".0" and every absent key as null.
    const std::string text = file_text(*tone);
    EXPECT_NE(text.find("\"created_at\": 12.0,"), std::string::npos);
    EXPECT_NE(text.find("\"category_id\": null"), std::string::npos);
}

TEST(ReadLibraryFile, UnknownKeysAreSkippedAndNotWrittenAgain) {
    // The unknown "extra" holds nested values that must be skipped as a whole; "sort" comes last
    // to show that reading goes on correctly after both kinds of unknown key.
    auto read = read_library_file(R"({"extra":[1,{"a":null}],"tones":[)" +
                                  tone_object(R"(,"mood":"dark","mood2":1)") + R"(],"sort":"name"})");
    ASSERT_TRUE(read.has_value()) << read.error().message();
    EXPECT_EQ(read->sort, LibrarySort::name);
    // Searching for "mood" also finds "mood2".
    EXPECT_EQ(file_text(*read).find("mood"), std::string::npos);
}

TEST(ReadLibraryFile, NullValuesInThePayloadReadLeniently) {
    auto read = read_library_file(
        R"({"tones":[{"id":"t","name":"N","created_at":1,"updated_at":1,"payload":{"bpm":null,)"
        R"("sigpath":[{"active":true,"dspId":"x","params":[{"index":0,"value":null}]}],)"
        R"("meta":{"name":"","icon":"","description":"","version":"","id":""}},"amp_category":"",)"
        R"("amp_dsp_id":"","is_favorited":false,"source_meta_id":""}]})");
    ASSERT_TRUE(read.has_value()) << read.error().message();
    // A null optional number reads as absent, but a null parameter value becomes 0. This leniency
    // does not extend to a tone's own name, where null is among the faults below.
    EXPECT_EQ(read->tones[0].payload.bpm, std::nullopt);
    EXPECT_EQ(read->tones[0].payload.sigpath[0].params[0].value, 0.0f);
}

struct InvalidCase {
    // For the reader; it holds spaces, so the suite names its cases by index.
    const char* what;
    std::string text;
};

class UnreadableLibraryFile : public ::testing::TestWithParam<InvalidCase> {};

// One fault anywhere rejects the document, so a caller gets no partly filled library that a later
// save could write back.
TEST_P(UnreadableLibraryFile, FailsAsAWhole) {
    EXPECT_FALSE(read_library_file(GetParam().text).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnreadableLibraryFile,
    ::testing::Values(
        InvalidCase{"empty", ""}, InvalidCase{"not an object", "[]"},
        InvalidCase{"duplicate key", R"({"sort":"name","sort":"name"})"},
        InvalidCase{"duplicate unknown key", R"({"x":1,"x":2})"},
        InvalidCase{"duplicate key spelled with an escape", R"({"sort":"name","so\u0072t":"name"})"},
        InvalidCase{"duplicate key in a tone", R"({"tones":[)" + tone_object(R"(,"name":"again")") + "]}"},
        InvalidCase{"sort in another case", R"({"sort":"Name"})"},
        InvalidCase{"byte-order mark", "\xEF\xBB\xBF{}"}, InvalidCase{"trailing text", "{} x"},
        InvalidCase{"second value", "{}{}"}, InvalidCase{"comment", "{} // note"},
        InvalidCase{
            "missing source_meta_id",
            R"({"tones":[{"id":"t","name":"N","created_at":1,"updated_at":1,"payload":{"sigpath":[],)"
            R"("meta":{"name":"","icon":"","description":"","version":"","id":""}},"amp_category":"",)"
            R"("amp_dsp_id":"","is_favorited":false}]})"},
        InvalidCase{"null name",
                    R"({"tones":[)" + replaced(tone_object(), R"("name":"N")", R"("name":null)") + "]}"},
        InvalidCase{"time as text", R"({"tones":[)" + tone_object("", R"("2024-01-01")") + "]}"},
        InvalidCase{"flag as number", R"({"seeded_default_categories":1})"},
        InvalidCase{"tones not an array", R"({"tones":{}})"},
        InvalidCase{
            "payload without meta",
            R"({"tones":[{"id":"t","name":"N","created_at":1,"updated_at":1,"payload":{"sigpath":[]},)"
            R"("amp_category":"","amp_dsp_id":"","is_favorited":false,"source_meta_id":""}]})"},
        InvalidCase{"category without created_at",
                    R"({"categories":[{"id":"c","name":"n","icon_name":"i","color_key":"k"}]})"},
        InvalidCase{"cloud id as number", R"({"tones":[)" + tone_object(R"(,"cloud_id":5)") + "]}"}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace brindmoor::adapters
