/*
 * Checks how a status and a body become a list of tones or one error, mostly through tables of
 * small JSON texts. `list_of` calls the parser directly, while `one` wraps the members of a single
 * record in a list and hands back that record or the list's error. A record that breaks a rule
 * makes the whole list fail, so the record tables can go through the same entry point as the list
 * tests. The last test covers the text taken from the body of a failed answer.
 */
#include "toneharbor/cloud_tone_reader.hpp"

#include <gtest/gtest.h>

#include <string>

#include "toneharbor/api_error_text.hpp"

namespace brindmoor::toneharbor {
namespace {

// The one text expected for a body that cannot be read as a tone list. The tables compare the
// whole error with it, so the error must not name the member that broke the rule.
const std::string kUnexpected(kUnexpectedToneHarborText);

CloudResult<std::vector<CloudTone>> list_of(const std::string& body, std::uint16_t status = 200) {
    return parse_tone_list(status, body);
}

// A list of one record with these members, for the record reader's rules.
CloudResult<CloudTone> one(const std::string& members) {
    // `members` goes between the braces as it is, so it must be comma-separated members without
    // braces of its own.
    auto list = list_of("[{" + members + "}]");
    if (!list) return std::unexpected(list.error());
    return list->at(0);
}

// Compares the whole record, so a member read into the wrong field fails. It also fixes three
// leniencies: a count may be negative, `preset_data` stays plain text even when it is not JSON,
// and an unknown member is skipped however deeply it nests.
TEST(CloudToneReader, ReadsEveryFieldOfAFullRecord) {
    const auto tone = one(R"("_id":"t1","name":"Lead","category":"Rock","description":"Warm","active_effects":"Drive,Delay",)"
                          R"("image_url":"i","thumb_url":"t","num_likes":-3,"num_downloads":12,"user_liked":true,)"
                          R"("creator":{"id":"c","userprofile":{"_id":"p","full_name":"Ada","profile_thumb_url":"pt"}},)"
                          R"("preset_data":"{not json","updated_on":"2024-01-02T03:04:05Z","version":{"major":1,"minor":2},)"
                          R"("extra":{"nested":[1,{"x":null}]})");
    ASSERT_TRUE(tone) << tone.error().message;
    CloudTone expected{.id = "t1",
                       .name = "Lead",
                       .category = "Rock",
                       .description = "Warm",
                       .active_effects = "Drive,Delay",
                       .image_url = "i",
                       .thumb_url = "t",
                       .num_likes = -3,
                       .num_downloads = 12,
                       .user_liked = true,
                       .creator = CloudToneCreator{.id = "c",
                                                   .profile = CloudToneProfile{.id = "p",
                                                                               .full_name = "Ada",
                                                                               .profile_thumb_url = "pt"}},
                       .preset_data = "{not json",
                       .updated_on = "2024-01-02T03:04:05Z",
                       .version = CloudToneVersion{1, 2}};
    EXPECT_EQ(*tone, expected);
}

TEST(CloudToneReader, AppliesTheRulesOfAbsentNullAndMistypedValues) {
    struct Case {
        const char* members;
        bool readable;
    };
    // A name must be present but may be empty. Null is refused for the category, the effects, the
    // counts and the liked flag, yet accepted for the description, image, creator and version. A
    // count must be written as an integer, so 3.0 and 1e3 fail although their values are whole,
    // and 9223372036854775808 is one more than a signed 64-bit integer holds. A repeated known
    // member fails the record; a repeated unknown one does not.
    const Case cases[] = {
        {R"("_id":"a","name":"")", true},
        {R"("_id":"a")", false},
        {R"("_id":"a","name":null)", false},
        {R"("_id":"a","name":"n","category":null)", false},
        {R"("_id":"a","name":"n","active_effects":null)", false},
        {R"("_id":"a","name":"n","num_likes":"3")", false},
        {R"("_id":"a","name":"n","num_likes":3.0)", false},
        {R"("_id":"a","name":"n","num_likes":1e3)", false},
        {R"("_id":"a","name":"n","num_likes":null)", false},
        {R"("_id":"a","name":"n","num_likes":9223372036854775808)", false},
        {R"("_id":"a","name":"n","user_liked":null)", false},
        {R"("_id":"a","name":"n","user_liked":1)", false},
        {R"("_id":"a","name":"n","creator":"x")", false},
        {R"("_id":"a","name":"n","version":"1.2")", false},
        {R"("_id":"a","name":"n","version":{"major":null})", false},
        {R"("_id":"a","name":"n","name":"m")", false},
        {R"("_id":"a","name":"n","other":1,"other":2)", true},
        {R"("_id":42,"name":"n")", false},
        {R"("_id":null,"id":null,"name":"n")", false},
        {R"("name":"n","description":null,"image_url":null,"creator":null,"version":null,"id":"b")", true},
    };
    for (const auto& c : cases) {
        const auto tone = one(c.members);
        // Expects rather than asserts, so one wrong row does not hide the rows after it; the
        // members are printed to identify the row.
        EXPECT_EQ(tone.has_value(), c.readable) << c.members;
        if (!c.readable) {
            EXPECT_EQ(tone.error(), CloudError::text(kUnexpected)) << c.members;
        }
    }
}

TEST(CloudToneReader, DefaultsAndTheIdentifierRule) {
    struct Case {
        const char* members;
        std::string id;
    };
    // `_id` wins over `id` in either order. Null counts as absent and falls back to `id`, but an
    // empty string is a value and is kept, so the last row yields an empty id instead of "b".
    const Case cases[] = {
        {R"("_id":"a","id":"b","name":"n")", "a"},
        {R"("id":"b","_id":"a","name":"n")", "a"},
        {R"("_id":null,"id":"b","name":"n")", "b"},
        {R"("_id":"","id":"b","name":"n")", ""},
    };
    for (const auto& c : cases) {
        const auto tone = one(c.members);
        ASSERT_TRUE(tone) << c.members;
        EXPECT_EQ(tone->id, c.id) << c.members;
    }
    // An empty object differs from an absent one: the creator is present with default members and
    // the version is present as 0.0.
    const auto bare = one(R"("id":"b","name":"n","creator":{},"version":{})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, (CloudTone{.id = "b",
                                .name = "n",
                                .creator = CloudToneCreator{},
                                .version = CloudToneVersion{0, 0}}));
    // The identifier rule holds for the nested profile too: with no `_id` there, its `id` is used.
    const auto profile_id_only = one(R"("id":"b","name":"n","creator":{"userprofile":{"id":"p"}})");
    ASSERT_TRUE(profile_id_only);
    EXPECT_EQ(profile_id_only->creator, (CloudToneCreator{.profile = CloudToneProfile{.id = "p"}}));
}

TEST(CloudToneReader, MapsStatusesAndTheShapeOfTheList) {
    struct Case {
        const char* name;
        std::uint16_t status;
        std::string body;
        CloudResult<std::size_t> tones;
    };
    const std::string record = R"({"_id":"a","name":"n"})";
    // The last column holds either the number of tones or the expected error. A 304 is parsed like
    // a 200, so it succeeds with a list and fails with an empty body. A 401 is unauthorized even
    // when a readable list comes with it, and the 404 and 500 rows take their text from the body
    // or, when it is not JSON, from the fixed downtime sentence.
    const Case cases[] = {
        {"empty array", 200, "[]", 0},
        {"array with white space around", 200, " \n[" + record + "," + record + "]\t\r\n", 2},
        {"empty body", 200, "", std::unexpected(CloudError::text(kUnexpected))},
        {"white space only", 200, "  ", std::unexpected(CloudError::text(kUnexpected))},
        {"object at top level", 200, "{}", std::unexpected(CloudError::text(kUnexpected))},
        {"trailing comma", 200, "[" + record + ",]", std::unexpected(CloudError::text(kUnexpected))},
        {"text after the array", 200, "[]x", std::unexpected(CloudError::text(kUnexpected))},
        {"null element", 200, "[null]", std::unexpected(CloudError::text(kUnexpected))},
        {"number element", 200, "[1]", std::unexpected(CloudError::text(kUnexpected))},
        {"one bad element", 200, "[" + record + ",{\"_id\":\"b\"}]", std::unexpected(CloudError::text(kUnexpected))},
        {"304 with an empty body", 304, "", std::unexpected(CloudError::text(kUnexpected))},
        {"304 with a list", 304, "[" + record + "]", 1},
        {"401 with a list", 401, "[" + record + "]", std::unexpected(CloudError::unauthorized())},
        {"404", 404, R"({"message":"No such collection"})", std::unexpected(CloudError::text("No such collection"))},
        {"500 with HTML", 500, "<html>", std::unexpected(CloudError::text("Parrow Gate API is experiencing downtime."))},
    };
    for (const auto& c : cases) {
        const auto list = list_of(c.body, c.status);
        // Has to be an assert: the branches below read the value or the error of both results,
        // which is valid only when both are of the same kind.
        ASSERT_EQ(list.has_value(), c.tones.has_value()) << c.name;
        if (list) {
            EXPECT_EQ(list->size(), *c.tones) << c.name;
        } else {
            EXPECT_EQ(list.error(), c.tones.error()) << c.name;
        }
    }
}

TEST(ApiErrorText, PrefersAStringErrorThenAStringMessage) {
    struct Case {
        const char* body;
        const char* text;
    };
    // An `error` string wins even when it is empty, while an object or null there gives way to
    // `message`. The body must be one complete JSON object: in the last row the stray text after
    // it discards the readable "E" and leaves the downtime sentence.
    const Case cases[] = {
        {R"({"error":"E","message":"M"})", "E"},
        {R"({"error":{"code":1},"message":"M"})", "M"},
        {R"({"error":null,"message":"M"})", "M"},
        {R"({"error":""})", ""},
        {R"({"message":5})", "Parrow Gate API is experiencing downtime."},
        {R"(["error"])", "Parrow Gate API is experiencing downtime."},
        {"", "Parrow Gate API is experiencing downtime."},
        {"not json", "Parrow Gate API is experiencing downtime."},
        {R"({"error":"E"} x)", "Parrow Gate API is experiencing downtime."},
    };
    for (const auto& c : cases) EXPECT_EQ(api_error_text(c.body), c.text) << c.body;
}

}  // namespace
}  // namespace brindmoor::toneharbor
