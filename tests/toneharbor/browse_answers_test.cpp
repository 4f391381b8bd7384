/*
 * Checks the plain functions between the browse view and the cloud service: the view's raw page,
 * keyword, size and scope go in as a normalised request, and the service's tones or errors come
 * out as JSON text or a sentence to show. Nothing is shared between the tests and no service is
 * called. The JSON is compared as whole text, so key order and explicit nulls are part of what is
 * fixed here.
 */
#include "toneharbor/browse_answers.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace brindmoor::toneharbor {
namespace {

TEST(BrowseQuery, NormalisesPageSizeAndKeyword) {
    struct Case {
        std::uint32_t page;
        std::optional<std::string> keyword;
        std::optional<std::uint32_t> size;
        BrowseRequest expected;
    };
    // Expected values read keyword, page, size. Page 0 becomes 1, a missing size becomes 20, and a
    // given size is held between 8 and 60, so 0 gives 8 and not the default, and 61 gives 60. A
    // blank keyword turns into none.
    const Case cases[] = {
        {0, std::nullopt, std::nullopt, {std::nullopt, 1, 20}},
        {3, "  metal  ", 0, {"metal", 3, 8}},
        {1, " ", 7, {std::nullopt, 1, 8}},
        {1, "", 8, {std::nullopt, 1, 8}},
        {1, "a b", 60, {"a b", 1, 60}},
        {1, std::nullopt, 61, {std::nullopt, 1, 60}},
        {1, std::nullopt, std::numeric_limits<std::uint32_t>::max(), {std::nullopt, 1, 60}},
    };
    for (const auto& c : cases) EXPECT_EQ(browse_query(c.page, c.keyword, c.size), c.expected);
}

// Names match by exact case, so "Popular" is refused. An id given with another scope is ignored,
// as with "liked" and "x". For a featured collection a blank id is refused, but " c1 " is kept
// with its blanks.
TEST(BrowseScopeNamed, AcceptsTheFiveScopeTextsExactly) {
    using Kind = BrowseScope::Kind;
    EXPECT_EQ(browse_scope_named("popular", std::nullopt), BrowseScope{Kind::All});
    EXPECT_EQ(browse_scope_named("liked", "x"), BrowseScope{Kind::Liked});
    EXPECT_EQ(browse_scope_named("user", std::nullopt), BrowseScope{Kind::Created});
    EXPECT_EQ(browse_scope_named("library", std::nullopt), BrowseScope{Kind::Library});
    EXPECT_EQ(browse_scope_named("featured", " c1 "), BrowseScope::featured(" c1 "));
    const std::string no_collection = "A featured collection requires a collection id.";
    EXPECT_EQ(browse_scope_named("featured", std::nullopt), std::unexpected(no_collection));
    EXPECT_EQ(browse_scope_named("featured", ""), std::unexpected(no_collection));
    EXPECT_EQ(browse_scope_named("featured", " \t"), std::unexpected(no_collection));
    EXPECT_EQ(browse_scope_named("Popular", std::nullopt),
              std::unexpected(std::string("Unknown browse scope: Popular")));
}

// Duplicates are kept: both "Delay" pieces come back in their order.
TEST(SplitCommaList, TrimsAndDropsEmptyPieces) {
    EXPECT_EQ(split_comma_list(" Drive, ,Delay,,Delay "), (std::vector<std::string>{"Drive", "Delay", "Delay"}));
    EXPECT_TRUE(split_comma_list("").empty());
    EXPECT_TRUE(split_comma_list(" , ,").empty());
}

// The effects text holds a blank piece on purpose, so the writers must split it into just "Drive"
// and "Delay".
CloudTone tone_named(std::string id) {
    return CloudTone{.id = std::move(id), .name = "Lead", .active_effects = " Drive, ,Delay"};
}

TEST(ToneharborPageResult, WritesTenKeysPerEntryAndHasMoreAgainstThePageSize) {
    const auto page = toneharbor_page_result(std::vector<CloudTone>{tone_named("a")}, 20);
    ASSERT_TRUE(page);
    EXPECT_EQ(*page,
              R"({"tones":[{"id":"a","name":"Lead","category":"","description":null,"creatorName":null,)"
              R"("imageUrl":null,"numLikes":0,"numDownloads":0,"userLiked":false,"activeEffects":["Drive","Delay"]}],)"
              R"("hasMore":false})");
    // A page counts as having more when it is at least full: 20 or 25 tones against a size of 20
    // say true, 19 and 0 say false.
    for (const auto& [count, more] : {std::pair{20, true}, {19, false}, {0, false}, {25, true}}) {
        const auto result = toneharbor_page_result(std::vector<CloudTone>(count, tone_named("x")), 20);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->ends_with(more ? "\"hasMore\":true}" : "\"hasMore\":false}")) << count;
    }
}

// A service text passes through unchanged, while the other errors get fixed sentences.
TEST(ToneharborPageResult, TurnsFailuresIntoSentences) {
    EXPECT_EQ(toneharbor_page_result(std::unexpected(CloudError::unauthorized()), 20),
              std::unexpected(std::string(kSignInToBrowseText)));
    EXPECT_EQ(toneharbor_page_result(std::unexpected(CloudError::transport()), 20),
              std::unexpected(std::string("Could not reach ToneHarbor. Check your internet connection.")));
    EXPECT_EQ(toneharbor_page_result(std::unexpected(CloudError::text("Busy.")), 20),
              std::unexpected(std::string("Busy.")));
    EXPECT_EQ(toneharbor_like_result(std::unexpected(CloudError::not_found())),
              std::unexpected(std::string("That tone no longer exists.")));
}

// The thumbnail stands in only when the image is absent. An empty image address counts as present
// and is written as "", and after reset() the same tone shows "thumb". A creator without a profile
// gives null for both name and picture.
TEST(CloudToneDetail, AddsTheCreatorPictureAndTheImageRule) {
    CloudTone tone = tone_named("a");
    tone.image_url = "";
    tone.thumb_url = "thumb";
    tone.creator = CloudToneCreator{.profile = CloudToneProfile{.full_name = "Ada", .profile_thumb_url = "face"}};
    EXPECT_EQ(write_cloud_tone_detail(tone),
              R"({"id":"a","name":"Lead","category":"","description":null,"creatorName":"Ada",)"
              R"("creatorThumbUrl":"face","imageUrl":"","numLikes":0,"numDownloads":0,"userLiked":false,)"
              R"("activeEffects":["Drive","Delay"]})");
    tone.image_url.reset();
    tone.creator = CloudToneCreator{};
    EXPECT_EQ(write_cloud_tone_detail(tone),
              R"({"id":"a","name":"Lead","category":"","description":null,"creatorName":null,)"
              R"("creatorThumbUrl":null,"imageUrl":"thumb","numLikes":0,"numDownloads":0,"userLiked":false,)"
              R"("activeEffects":["Drive","Delay"]})");
}

TEST(LikeResult, WritesSuccessAndNumLikes) {
    EXPECT_EQ(toneharbor_like_result(CloudToneLikeResult{.success = true, .num_likes = 7}),
              std::string(R"({"success":true,"numLikes":7})"));
}

}  // namespace
}  // namespace brindmoor::toneharbor
