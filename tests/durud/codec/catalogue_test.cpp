/*
 * Checks the effect catalogue and its lookup by dspId. The table is fixed at 68 rows and its order
 * matters: tests address rows by index and compare pointers, so find_effect_def must return the
 * table's own row and not a copy. Further tests cover the shared parameter name lists and the
 * single index behind the lookups, also under several threads.
 */
#include "durud/codec/catalogue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "printers.hpp"

namespace brindmoor::durud {
namespace {

using ::brindmoor::durud::PrintTo;

TEST(EffectCatalogue, HasSixtyEightRowsInKindBlocks) {
    const auto rows = effect_catalogue();
    ASSERT_EQ(rows.size(), 68u);
    std::set<std::string_view> ids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ids.insert(rows[i].dspId);
        // Rows 16 to 48, 33 in all, are the amps, each with five parameters; no amp may stand
        // outside this block.
        if (i >= 16 && i <= 48) {
            EXPECT_EQ(rows[i].kind, EffectKind::amp) << rows[i].dspId;
            EXPECT_EQ(rows[i].param_count(), 5u) << rows[i].dspId;
        } else {
            EXPECT_NE(rows[i].kind, EffectKind::amp) << rows[i].dspId;
        }
    }
    EXPECT_EQ(ids.size(), rows.size()) << "dspIds must be unique";
}

struct LookupCase {
    // Stands in for the id in the test name, where dots and spaces are not allowed.
    const char* name;
    std::string dsp_id;
    int row;  // -1: none
    EffectKind kind;
    std::size_t params;
};

class CatalogueLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(CatalogueLookup, FindsExactlyTheRow) {
    const LookupCase& c = GetParam();
    const EffectDef* found = find_effect_def(c.dsp_id);
    // In rows that expect no match, kind and params are placeholders, so the test returns before
    // reading them.
    if (c.row < 0) {
        EXPECT_EQ(found, nullptr);
        return;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &effect_catalogue()[static_cast<std::size_t>(c.row)]);
    EXPECT_EQ(found->kind, c.kind);
    EXPECT_EQ(found->param_count(), c.params);
}

// Only the exact id matches: another letter case, a cut-off id and one without its space all find
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Examples, CatalogueLookup,
    ::testing::Values(LookupCase{"bias_reverb", "bias.reverb", 67, EffectKind::reverb, 7},
                      LookupCase{"Bias_reverb", "Bias.reverb", -1, {}, 0},
                      LookupCase{"bias_reve", "bias.reve", -1, {}, 0},
                      LookupCase{"DelayMW", "DelayMW", -1, {}, 0}, LookupCase{"empty", "", -1, {}, 0},
                      LookupCase{"AC_Boost", "AC Boost", 21, EffectKind::amp, 5},
                      LookupCase{"ACBoost", "ACBoost", -1, {}, 0},
                      LookupCase{"GuitarEQ6", "GuitarEQ6", 59, EffectKind::mod, 7},
                      LookupCase{"BassEQ6", "BassEQ6", 60, EffectKind::mod, 7},
                      LookupCase{"Booster", "Booster", 6, EffectKind::drive, 1},
                      LookupCase{"bias_noisegate", "bias.noisegate", 0, EffectKind::noisegate, 2},
                      LookupCase{"DelayMultiHead", "DelayMultiHead", 65, EffectKind::delay, 5},
                      LookupCase{"6505Plus", "6505Plus", 48, EffectKind::amp, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EffectCatalogue, RowsCarryTheirNames) {
    const EffectDef* echo = find_effect_def("DelayRe201");
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->display_name, "Echo Tape");
    EXPECT_EQ(echo->param_names[3], "Short\u2192Long");
    const EffectDef* phaser = find_effect_def("Phaser");
    const EffectDef* mini_vibe = find_effect_def("MiniVibe");
    ASSERT_NE(phaser, nullptr);
    ASSERT_NE(mini_vibe, nullptr);
    EXPECT_EQ(phaser->param_names.data(), mini_vibe->param_names.data()) << "rows share one constant list";
    EXPECT_EQ(effect_kind_word(EffectKind::noisegate), "noisegate");
    EXPECT_EQ(effect_kind_word(EffectKind::reverb), "reverb");
}

TEST(EffectCatalogue, ConcurrentFirstLookupsAgree) {
    std::vector<const EffectDef*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start and each thread writes its own
    // element, so no lock is needed; the results are read after the joins.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = find_effect_def("Twin"); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const EffectDef* row : seen) {
        EXPECT_EQ(row, &effect_catalogue()[17]);
    }
    // The same address on both calls shows that the index is one lasting object; its size matches
    // the 68 rows.
    EXPECT_EQ(&build_catalogue_index(), &build_catalogue_index());
    EXPECT_EQ(build_catalogue_index().size(), 68u);
}

}  // namespace
}  // namespace brindmoor::durud
