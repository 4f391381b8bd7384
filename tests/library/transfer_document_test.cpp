/*
 * Pins the JSON text form of a transfer document in both directions. One golden document is
 * written and compared byte for byte, then its text is parsed back. A float table covers number
 * layout, and two tables of texts cover what the parser accepts or refuses, with the error it
 * gives. Keys, spacing and digits are all fixed here, so a change in the writer's layout breaks
 * these tests even if the JSON means the same.
 */
#include "library/transfer_document.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace brindmoor::library {
namespace {

// The first tone fills its optional fields and the second leaves them unset, so the golden text
// shows both forms.
TransferDocument golden_document() {
    TransferDocument document;
    document.exported_at = "2025-03-09T17:04:31Z";
    document.categories.push_back(TransferCategory{"c1", "Rock", "guitars.fill", "red"});

    TransferTone lead;
    lead.id = "t1";
    lead.name = "Lead \"1\" \\ \t\x01/\xC3\xA9";
    lead.amp_dsp_id = "Plexi";
    lead.is_favorited = true;
    lead.created_at = "2025-03-09T17:04:31Z";
    lead.updated_at = "2025-03-09T17:04:32Z";
    lead.category_name = "Rock";
    lead.payload.bpm = 120.0f;
    // Small enough to be written with an exponent, as 1e-6.
    lead.payload.loudness = 0.000001f;
    lead.payload.sigpath.push_back(durud::Effect{true, "Plexi", {{0, 0.1f}, {3, 1.0f}}});
    lead.payload.meta = durud::Meta{"M", "icon.png", "d", "1.0", "m1"};
    lead.cloud_id = "cl";
    lead.cloud_updated_at = "2025-03-09T17:04:33Z";
    lead.source_meta_id = "s1";
    document.tones.push_back(lead);

    TransferTone clean;
    clean.id = "t2";
    clean.name = "Clean";
    clean.amp_dsp_id = "Twin";
    clean.created_at = "2025-03-09T17:04:31Z";
    clean.updated_at = "2025-03-09T17:04:31Z";
    // JSON has no NaN, so the writer puts null, the same as for an unset number.
    clean.payload.bpm = std::nanf("");
    document.tones.push_back(clean);
    return document;
}

// Keys are in alphabetical order with two spaces per level, and no newline follows the last brace.
// Unset optional fields of a tone are left out, whereas unset payload numbers appear as null.
constexpr std::string_view golden_text = R"({
  "categories": [
    {
      "colorKey": "red",
      "iconName": "guitars.fill",
      "id": "c1",
      "name": "Rock"
    }
  ],
  "exportedAt": "2025-03-09T17:04:31Z",
  "tones": [
    {
      "ampDspId": "Plexi",
      "categoryName": "Rock",
      "cloudId": "cl",
      "cloudUpdatedAt": "2025-03-09T17:04:33Z",
      "createdAt": "2025-03-09T17:04:31Z",
      "id": "t1",
      "isFavorited": true,
      "name": "Lead \"1\" \\ \t\u0001/é",
      "payload": {
        "bpm": 120.0,
        "extraGain": null,
        "loudness": 1e-6,
        "meta": {
          "description": "d",
          "icon": "icon.png",
          "id": "m1",
          "name": "M",
          "version": "1.0"
        },
        "sigpath": [
          {
            "active": true,
            "dspId": "Plexi",
            "params": [
              {
                "index": 0,
                "value": 0.1
              },
              {
                "index": 3,
                "value": 1.0
              }
            ]
          }
        ]
      },
      "sourceMetaId": "s1",
      "updatedAt": "2025-03-09T17:04:32Z"
    },
    {
      "ampDspId": "Twin",
      "createdAt": "2025-03-09T17:04:31Z",
      "id": "t2",
      "isFavorited": false,
      "name": "Clean",
      "payload": {
        "bpm": null,
        "extraGain": null,
        "loudness": null,
        "meta": {
          "description": "",
          "icon": "",
          "id": "",
          "name": "",
          "version": ""
        },
        "sigpath": []
      },
      "updatedAt": "2025-03-09T17:04:31Z"
    }
  ],
  "version": 1
})";

TEST(WriteTransferDocument, WritesTheGoldenBytes) {
    EXPECT_EQ(write_transfer_document(golden_document()), golden_text);
}

TEST(WriteTransferDocument, WritesTheSameBytesEveryTime) {
    EXPECT_EQ(write_transfer_document(golden_document()), write_transfer_document(golden_document()));
}

TEST(WriteTransferDocument, WritesNoCategoriesOnOneLine) {
    TransferDocument document;
    document.exported_at = "1970-01-01T00:00:00Z";
    // An empty array stays on one line as [], with no line break between the brackets.
    EXPECT_EQ(write_transfer_document(document),
              "{\n  \"categories\": [],\n  \"exportedAt\": \"1970-01-01T00:00:00Z\",\n  \"tones\": [],\n"
              "  \"version\": 1\n}");
}

// A payload's 32-bit numbers keep their own shortest digits, laid out by the document's
// rule for doubles.
TEST(WriteTransferDocument, WritesPayloadNumbersWithTheirShortestDigits) {
    // The rows bracket both switches to exponent form: 0.00001 is still plain but 0.000001 is
    // 1e-6, and 1e15 is plain but 1e16 is 1e+16. Plain whole numbers end in .0. Floats near
    // 33554448 lie 4 apart, so 33554450, halfway to 33554452, rounds back to 33554448 by the even
    // rule and needs one significant digit less.
    const std::pair<float, std::string_view> numbers[] = {
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {0.1f, "0.1"},
        {1.0f, "1.0"},
        {-12.5f, "-12.5"},
        {0.00001f, "0.00001"},
        {0.000001f, "1e-6"},
        {1e-45f, "1e-45"},
        {16777216.0f, "16777216.0"},
        {33554448.0f, "33554450.0"},  // 33554448 is not the shortest text of that float
        {1e15f, "1000000000000000.0"},
        {1e16f, "1e+16"},
        {3.4028235e38f, "3.4028235e+38"},
    };
    for (const auto& [number, text] : numbers) {
        TransferDocument document;
        TransferTone tone;
        tone.payload.bpm = number;
        document.tones.push_back(tone);
        const std::string written = write_transfer_document(document);
        // The comma closes the number, so an expected 1.0 cannot match the start of a longer
        // number such as 1.05.
        EXPECT_NE(written.find("\"bpm\": " + std::string(text) + ","), std::string::npos) << text;
    }
}

TEST(ParseTransferDocument, ReadsBackWhatItWrites) {
    TransferDocument expected = golden_document();
    // Null reads back as an unset number, so the expected document must lose its NaN. NaN would
    // also compare unequal to itself.
    expected.tones[1].payload.bpm.reset();  // NaN is written as null
    EXPECT_EQ(parse_transfer_document(golden_text), expected);
}

struct ReadCase {
    std::string name;
    std::string text;
    std::optional<TransferError> error;  // none: the text reads
};

class ParseTransferDocumentCases : public ::testing::TestWithParam<ReadCase> {};

// A refused text must give the exact error, because a version that is not supported and a broken
// document are told apart.
TEST_P(ParseTransferDocumentCases, ReadsOrRefuses) {
    const auto read = parse_transfer_document(GetParam().text);
    if (GetParam().error) {
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error(), *GetParam().error);
    } else {
        EXPECT_TRUE(read.has_value());
    }
}

std::string name_of(const ::testing::TestParamInfo<ReadCase>& info) {
    return info.param.name;
}

constexpr auto newer = TransferError::UnsupportedVersion;
constexpr auto invalid = TransferError::Invalid;

// The three numbers may be null but their keys are present; the empty object in BadPayload is
// refused.
const std::string payload = R"({"bpm":null,"loudness":null,"extraGain":null,"sigpath":[],"meta":{"name":"","icon":"","description":"","version":"","id":""}})";

// Builds a tone with its required fields and none of the optional ones. The extra text goes
// straight after the payload, so it has to bring its own leading comma.
std::string tone_with(const std::string& extra) {
    return R"({"name":"T","ampDspId":"Twin","isFavorited":false,"createdAt":"2025-03-09T17:04:31Z","updatedAt":"2025-03-09T17:04:31Z","payload":)" +
           payload + extra + "}";
}

// Both arguments are raw JSON placed as they are, which lets a case pass something that is not an
// array, such as {}.
std::string document_with(const std::string& tones, const std::string& categories = "[]") {
    return R"({"version":1,"exportedAt":"2025-03-09T17:04:31Z","categories":)" + categories +
           R"(,"tones":)" + tones + "}";
}

// The version is judged before the other fields, so {"version":2} is reported as unsupported
// although all else is absent. The text must still be valid JSON, with the version given once as
// an integer: 1.0, "1" and 9223372036854775808, one past the largest signed 64-bit value, are
// invalid. [2] is the array form of a document; [1] has a supported version but lacks the rest.
INSTANTIATE_TEST_SUITE_P(
    Versions, ParseTransferDocumentCases,
    ::testing::Values(ReadCase{"Two", R"({"version":2})", newer}, ReadCase{"Zero", R"({"version":0})", newer},
                      ReadCase{"MinusOne", R"({"version":-1,"tones":"x"})", newer},
                      ReadCase{"ArrayTwo", "[2]", newer}, ReadCase{"Float", R"({"version":1.0})", invalid},
                      ReadCase{"Text", R"({"version":"1"})", invalid}, ReadCase{"Missing", R"({"tones":[]})", invalid},
                      ReadCase{"Null", R"({"version":null})", invalid},
                      ReadCase{"Twice", R"({"version":2,"version":2})", invalid},
                      ReadCase{"TooLarge", R"({"version":9223372036854775808})", invalid},
                      ReadCase{"ArrayOne", "[1]", invalid}, ReadCase{"ArrayTwoLong", "[2,1]", invalid},
                      ReadCase{"NotJson", R"({"version":2,})", invalid}, ReadCase{"Empty", "", invalid},
                      ReadCase{"Scalar", "2", invalid}),
    name_of);

// Records may be objects or arrays in field order. A tone array of eight values, up to the
// payload, reads with the last three fields left off; seven lack the payload, and twelve exceed
// the eleven fields. Unknown keys and trailing white space are accepted, but a repeated key is
// refused even if its first value was null. Dates are checked while parsing, so "2025-03-09"
// without a time fails here and not later in the restore.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ParseTransferDocumentCases,
    ::testing::Values(
        ReadCase{"Minimal", document_with("[]"), std::nullopt},
        ReadCase{"ExtraKeys", document_with("[" + tone_with(R"(,"extra":[1,{"a":2}])") + "]") + " \n", std::nullopt},
        ReadCase{"NullOptionals",
                 document_with("[" + tone_with(R"(,"categoryName":null,"cloudId":null,"id":null)") + "]",
                               R"([{"id":null,"name":"R","iconName":"i","colorKey":"c"}])"),
                 std::nullopt},
        ReadCase{"PositionalRecords",
                 document_with(R"([["t","T","Twin",true,"2025-03-09T17:04:31Z","2025-03-09T17:04:31Z",null,)" +
                                   payload + "]]",
                               R"([[null,"R","i","c"]])"),
                 std::nullopt},
        ReadCase{"PositionalToneTooLong",
                 document_with(R"([["t","T","Twin",true,"2025-03-09T17:04:31Z","2025-03-09T17:04:31Z",null,)" +
                               payload + ",null,null,null,null]]"),
                 invalid},
        ReadCase{"PositionalToneTooShort",
                 document_with(R"([["t","T","Twin",true,"2025-03-09T17:04:31Z","2025-03-09T17:04:31Z",null]])"),
                 invalid},
        ReadCase{"MissingCategories", R"({"version":1,"exportedAt":"2025-03-09T17:04:31Z","tones":[]})", invalid},
        ReadCase{"TonesNotArray", document_with("{}"), invalid},
        ReadCase{"RepeatedKeyAfterNull", document_with("[" + tone_with(R"(,"cloudId":null,"cloudId":"x")") + "]"),
                 invalid},
        ReadCase{"NumberForText", document_with("[" + tone_with(R"(,"cloudId":5)") + "]"), invalid},
        ReadCase{"FlagAsNumber", document_with(R"([{"isFavorited":1}])"), invalid},
        ReadCase{"BadPayload", document_with(R"([{"name":"T","ampDspId":"Twin","isFavorited":false,"createdAt":"2025-03-09T17:04:31Z","updatedAt":"2025-03-09T17:04:31Z","payload":{}}])"), invalid},
        ReadCase{"TrailingText", document_with("[]") + "x", invalid},
        ReadCase{"BadExportedAt", R"({"version":1,"exportedAt":"soon","categories":[],"tones":[]})", invalid},
        ReadCase{"BadCreatedAt",
                 document_with(R"([{"name":"T","ampDspId":"Twin","isFavorited":false,"createdAt":"x","updatedAt":"2025-03-09T17:04:31Z","payload":)" + payload + "}]"),
                 invalid},
        ReadCase{"BadUpdatedAt",
                 document_with(R"([{"name":"T","ampDspId":"Twin","isFavorited":false,"createdAt":"2025-03-09T17:04:31Z","updatedAt":"2025-03-09","payload":)" + payload + "}]"),
                 invalid},
        ReadCase{"BadCloudUpdatedAt", document_with("[" + tone_with(R"(,"cloudUpdatedAt":"later")") + "]"), invalid}),
    name_of);

}  // namespace
}  // namespace brindmoor::library
