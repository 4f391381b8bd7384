/*
 * Runs the whole import against scripted answers and checks the outcome, the library's content,
 * the recorded calls and the log lines. Each test scripts the catalogue, then `import` spawns the
 * coroutine on the test loop and drives it to its end on the same thread. The library lives as
 * long as the fixture, so a second import in one test meets what the first one stored. Errors in
 * the vault read end the import, while errors in the liked tones mostly cost only those tones.
 */
#include "toneharbor/tonevault_import.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "catalogue_fakes.hpp"
#include "durud/diag/diag.hpp"
#include "support/runtime/test_loop.hpp"

namespace brindmoor::toneharbor {
namespace {

using testing::liked_tone;
using testing::preset_json;

// `bank_id` is the bank the preset itself names; it may differ from the bank it is listed under,
// which the category test relies on.
VaultPreset preset(std::string id, std::string bank_id, std::optional<std::string> data) {
    return VaultPreset{._id = std::move(id), .bank_id = std::move(bank_id), .preset_data = std::move(data),
                       .name = "Preset"};
}

// Ids follow the index, so two ranges that do not overlap share no tone: `tones_from(50, 50)`
// gives t50 to t99.
std::vector<CloudTone> tones_from(std::size_t first, std::size_t count) {
    std::vector<CloudTone> tones;
    for (std::size_t i = first; i < first + count; ++i) {
        tones.push_back(liked_tone("t" + std::to_string(i), preset_json("meta-t" + std::to_string(i))));
    }
    return tones;
}

// Serves `total` liked tones in pages of the requested size.
auto liked_pages(std::size_t total) {
    return [total](const BrowseScope&, const BrowseRequest& request) -> CloudResult<std::vector<CloudTone>> {
        // Pages count from 1. With 120 tones in pages of 50, page 3 starts at index 100 and holds
        // the last 20; with 50 tones, page 2 starts at 50 and is empty.
        const std::size_t first = (request.page - 1) * request.page_size;
        if (first >= total) return std::vector<CloudTone>{};
        return tones_from(first, std::min<std::size_t>(request.page_size, total - first));
    };
}

class TonevaultImportTest : public ::testing::Test {
  protected:
    // The operation must finish before the loop goes idle, because its value is read right after.
    // That holds as long as the fakes answer without waiting.
    template <class Operation>
    auto run(Operation operation) {
        auto result = loop.spawn(std::move(operation));
        loop.run_until_idle();
        return std::move(result->value());
    }

    VaultImportOutcome import() {
        return run([this] { return import_from_tonevault(jobs, catalogue, "tok"); });
    }

    std::size_t page_requests() const {
        return std::count_if(catalogue.calls.begin(), catalogue.calls.end(),
                             [](const std::string& call) { return call.starts_with("browse "); });
    }

    // The log lines written since the test began.
    std::string new_log() const { return diag::diag_snapshot().substr(log_start); }

    // The order of these members matters: the library is built from `store`, and `jobs` from the
    // library.
    runtime::testing::TestLoop loop;
    testing::ScriptedCatalogue catalogue;
    std::shared_ptr<library::testing::MemoryStore> store = std::make_shared<library::testing::MemoryStore>();
    // The member may share its name with the namespace, since a lookup before `::` ignores
    // variables.
    std::shared_ptr<library::LibraryController> library =
        library::new_library_controller(store, std::make_shared<library::testing::ManualClock>(),
                                        std::make_shared<library::testing::CountingIds>());
    testing::InPlaceImportLibrary jobs{library};
    // The log is shared by the whole process, so each test remembers where it began and searches
    // only what follows; otherwise a line from an earlier test could satisfy it.
    std::size_t log_start = diag::diag_snapshot().size();
};

TEST_F(TonevaultImportTest, AnEmptyVaultWithoutLikedTonesIsNothingInVault) {
    EXPECT_EQ(import(), VaultImportOutcome(NothingInVault{}));
    // The vault job runs even without entries, unlike the job for liked tones, which is left out
    // when there is nothing to add.
    EXPECT_EQ(jobs.vault_jobs, std::vector<std::size_t>{0});
    EXPECT_EQ(write_vault_import_outcome(NothingInVault{}), R"({"kind":"nothingInVault"})");
}

TEST_F(TonevaultImportTest, PresetsAlreadyInTheLibraryCountAsAlreadyThere) {
    catalogue.add_bank("b1", "Bank one", {preset("p1", "b1", preset_json("m1")), preset("p2", "b1", preset_json("m2"))});
    ASSERT_EQ(import(), VaultImportOutcome(VaultImported{.vault = 2, .already_in_library = 0, .favorites = 0}));
    // The same two presets are read again but now meet the library filled by the first import, so
    // they move from one count to the other.
    EXPECT_EQ(import(), VaultImportOutcome(VaultImported{.vault = 0, .already_in_library = 2, .favorites = 0}));
    EXPECT_EQ(write_vault_import_outcome(VaultImported{.vault = 0, .already_in_library = 2, .favorites = 1}),
              R"({"kind":"imported","vault":0,"alreadyInLibrary":2,"favorites":1})");
}

TEST_F(TonevaultImportTest, PresetsTakeTheNameOfTheBankTheyNameAsCategory) {
    // p1 is listed under b1 but names b2, so it lands in "Second". p2 names a bank that does not
    // exist and must not fall back to "First", the bank it was listed under.
    catalogue.add_bank("b1", "First", {preset("p1", "b2", preset_json("m1")), preset("p2", "zz", preset_json("m2"))});
    catalogue.add_bank("b2", "Second", {});
    catalogue.banks->push_back(VaultBank{._id = "b1", .name = "Shadow"});  // fetched again, named by the first
    // Bank b1 is listed twice, so its two presets arrive twice: the first copies are added and the
    // repeats count as already there.
    ASSERT_EQ(import(), VaultImportOutcome(VaultImported{.vault = 2, .already_in_library = 2, .favorites = 0}));
    EXPECT_EQ(std::count(catalogue.calls.begin(), catalogue.calls.end(), "bank_presets b1"), 2);
    const auto status = library->current_status();
    std::vector<std::string> category_names;
    for (const auto& category : status->categories) category_names.push_back(category.name);
    EXPECT_NE(std::find(category_names.begin(), category_names.end(), "Second"), category_names.end());
    EXPECT_EQ(std::find(category_names.begin(), category_names.end(), "Shadow"), category_names.end());
    EXPECT_EQ(std::find(category_names.begin(), category_names.end(), "First"), category_names.end());
    // A bank without presets must not cause a request for the data of zero presets.
    EXPECT_EQ(std::count(catalogue.calls.begin(), catalogue.calls.end(), "preset_data b2 0"), 0);
}

TEST_F(TonevaultImportTest, OneFailingBankFailsTheWholeImport) {
    catalogue.add_bank("b1", "One", {preset("p1", "b1", preset_json("m1"))});
    catalogue.add_bank("b2", "Two", {preset("p2", "b2", preset_json("m2"))});
    catalogue.preset_data["b2"] = std::unexpected(CloudError::transport());
    catalogue.browse = liked_pages(3);
    EXPECT_EQ(import(), VaultImportOutcome(VaultImportFailed{}));
    // Bank b1 and the liked tones could be read, yet nothing of them is stored: the import writes
    // to the library only once all banks have been read.
    EXPECT_TRUE(library->current_status()->tones.empty());
    EXPECT_NE(new_log().find("tonevault_import_failed error=transport failure"), std::string::npos);
    EXPECT_EQ(write_vault_import_outcome(VaultImportFailed{}), R"({"kind":"failed"})");
}

TEST_F(TonevaultImportTest, AnInvalidTokenFailsWithUnauthorized) {
    catalogue.banks = std::unexpected(CloudError::unauthorized());
    catalogue.browse = [](const BrowseScope&, const BrowseRequest&) -> CloudResult<std::vector<CloudTone>> {
        return std::unexpected(CloudError::unauthorized());
    };
    EXPECT_EQ(import(), VaultImportOutcome(VaultImportFailed{}));
    EXPECT_NE(new_log().find("tonevault_import_failed error=unauthorized"), std::string::npos);
    // Both reads are refused, but only the import's own failure is logged, not a second line for
    // the liked tones.
    EXPECT_EQ(new_log().find("toneharbor_favorites_fetch_failed"), std::string::npos);
}

TEST_F(TonevaultImportTest, AFailedLikedReadStillImportsTheVault) {
    catalogue.browse = [](const BrowseScope&, const BrowseRequest&) -> CloudResult<std::vector<CloudTone>> {
        return std::unexpected(CloudError::text("Down for maintenance."));
    };
    // With an empty vault, the failed read of liked tones still gives NothingInVault and not a
    // failure; only the log tells of it.
    EXPECT_EQ(import(), VaultImportOutcome(NothingInVault{}));
    catalogue.add_bank("b1", "One", {preset("p1", "b1", preset_json("m1"))});
    EXPECT_EQ(import(), VaultImportOutcome(VaultImported{.vault = 1, .already_in_library = 0, .favorites = 0}));
    EXPECT_NE(new_log().find("toneharbor_favorites_fetch_failed error=Down for maintenance."), std::string::npos);
}

TEST_F(TonevaultImportTest, LikedTonesArePagedByFifty) {
    // A full page does not prove that the list has ended, so 50 tones take a second request that
    // comes back empty. 120 tones end with the short third page, and an empty list needs one
    // request.
    for (const auto& [total, pages] : {std::pair<std::size_t, std::size_t>{50, 2}, {120, 3}, {0, 1}}) {
        catalogue.calls.clear();
        catalogue.browse = liked_pages(total);
        const auto liked = run([this] { return fetch_liked_tones(catalogue, "tok"); });
        ASSERT_TRUE(liked);
        EXPECT_EQ(liked->size(), total);
        EXPECT_EQ(page_requests(), pages) << total;
    }
}

TEST_F(TonevaultImportTest, PagingEndsWhenTheServiceRepeatsAPageOrAfterTheLimit) {
    // Ignores the requested page, so page 2 brings only tones that are already known. Paging must
    // stop there and keep each tone once.
    catalogue.browse = [](const BrowseScope&, const BrowseRequest&) -> CloudResult<std::vector<CloudTone>> {
        return tones_from(0, 50);
    };
    const auto repeated = run([this] { return fetch_liked_tones(catalogue, "tok"); });
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->size(), 50U);
    EXPECT_EQ(page_requests(), 2U);

    catalogue.calls.clear();
    catalogue.browse = [](const BrowseScope&, const BrowseRequest& request) -> CloudResult<std::vector<CloudTone>> {
        // Always a full page of new tones, so neither a short page nor a repeat can end the
        // paging; only the limit of 200 pages does, after 10000 tones.
        return tones_from(request.page * 50, 50);
    };
    const auto endless = run([this] { return fetch_all_pages(catalogue, "tok", BrowseScope{BrowseScope::Kind::Created}); });
    ASSERT_TRUE(endless);
    EXPECT_EQ(endless->size(), 200U * 50U);
    EXPECT_EQ(page_requests(), 200U);
    EXPECT_NE(new_log().find("toneharbor_paging_capped scope=Created pages=200"), std::string::npos);
}

TEST_F(TonevaultImportTest, LikedTonesComeFromTheirDataOrTheirDetail) {
    catalogue.browse = [](const BrowseScope&, const BrowseRequest&) -> CloudResult<std::vector<CloudTone>> {
        // Five entries leave two tones. " a " is trimmed and shares its id with the next entry,
        // the empty id is dropped, "b\nc" has neither data nor a scripted detail, and "d" has
        // unreadable data and is rescued by its detail.
        return std::vector<CloudTone>{liked_tone(" a ", preset_json("ma")), liked_tone("a", preset_json("ma2")),
                                      liked_tone("", preset_json("mx")), liked_tone("b\nc"),
                                      liked_tone("d", "not a tone")};
    };
    catalogue.details["d"] = liked_tone("d", preset_json("md"));
    EXPECT_EQ(import(), VaultImportOutcome(VaultImported{.vault = 0, .already_in_library = 0, .favorites = 2}));
    EXPECT_EQ(catalogue.calls.back(), "detail d");
    // The line break inside the id is logged as a backslash and an n, so an id cannot split a log
    // line; the final one is the real end of the line.
    EXPECT_NE(new_log().find("toneharbor_favorite_skipped id=b\\nc\n"), std::string::npos);
    ASSERT_EQ(jobs.favorite_jobs.size(), 1U);
    EXPECT_EQ(jobs.favorite_jobs[0][0].cloud_id, "a");
    EXPECT_EQ(jobs.favorite_jobs[0][1].category, "Rock");

    // Everything liked is in the library now: no job, nothing in the vault.
    jobs.favorite_jobs.clear();
    EXPECT_EQ(import(), VaultImportOutcome(NothingInVault{}));
    EXPECT_TRUE(jobs.favorite_jobs.empty());
}

TEST_F(TonevaultImportTest, AFailedDetailAddsNoLikedToneButKeepsTheVaultCounts) {
    catalogue.add_bank("b1", "One", {preset("p1", "b1", preset_json("m1"))});
    catalogue.browse = [](const BrowseScope&, const BrowseRequest&) -> CloudResult<std::vector<CloudTone>> {
        return std::vector<CloudTone>{liked_tone("a", preset_json("ma")), liked_tone("b")};
    };
    // Unlike a detail that is not found, which skips one tone, a transport failure gives up all
    // liked tones, even "a", whose data was at hand. The vault count stays at 1.
    catalogue.details["b"] = std::unexpected(CloudError::transport());
    EXPECT_EQ(import(), VaultImportOutcome(VaultImported{.vault = 1, .already_in_library = 0, .favorites = 0}));
    EXPECT_NE(new_log().find("toneharbor_favorites_import_failed error=transport failure"), std::string::npos);
    EXPECT_TRUE(jobs.favorite_jobs.empty());
}

}  // namespace
}  // namespace brindmoor::toneharbor
