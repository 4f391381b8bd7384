/*
 * Checks how the user data folder and the older data folder are derived from environment
 * variables, without touching the real environment. Each table row becomes one test: its map is
 * wrapped as a lookup function, and both results are compared with the expected paths, where
 * nullopt stands for no folder.
 */
#include "app/data_dir/known_folders.hpp"

#include <gtest/gtest.h>

#include <map>

namespace brindmoor::app {
namespace {

EnvironmentLookup environment_of(std::map<std::string, std::string> variables) {
    // The map moves into the lambda, so the lookup stays valid after this function returns. A
    // variable set to an empty string is found and returned as empty, which differs from one that
    // is missing.
    return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
        if (auto found = variables.find(name); found != variables.end()) {
            return found->second;
        }
        return std::nullopt;
    };
}

struct FolderCase {
    // Also used as the test's name suffix, so it must be unique and made of letters and digits.
    const char* name;
    std::map<std::string, std::string> environment;
    std::optional<std::filesystem::path> data;
    std::optional<std::filesystem::path> older;

    // Makes a failing test print the row's name instead of its raw bytes.
    friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
};

class KnownFoldersTest : public testing::TestWithParam<FolderCase> {};

TEST_P(KnownFoldersTest, FollowsTheXdgRules) {
    const auto environment = environment_of(GetParam().environment);
    EXPECT_EQ(user_data_folder(environment), GetParam().data);
    const auto older = older_data_folder(environment, "com.brindmoor.tones");
    // Reduced to an optional to match the table; a result without a folder counts as nullopt.
    EXPECT_EQ(older ? std::optional(*older) : std::nullopt, GetParam().older);
}

// An XDG value counts when it is an absolute path, and then HOME is not needed. The relative `d`
// and the empty value are passed over, giving `.local/share` and `.config` under HOME; with HOME
// missing or empty as well, there is no folder.
INSTANTIATE_TEST_SUITE_P(
    Environments, KnownFoldersTest,
    testing::Values(
        FolderCase{"HomeOnly", {{"HOME", "/home/ann"}}, "/home/ann/.local/share", "/home/ann/.config/com.brindmoor.tones"},
        FolderCase{"XdgVariables",
                   {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}},
                   "/d",
                   "/c/com.brindmoor.tones"},
        FolderCase{"RelativeXdgIgnored",
                   {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "d"}, {"XDG_CONFIG_HOME", ""}},
                   "/home/ann/.local/share",
                   "/home/ann/.config/com.brindmoor.tones"},
        FolderCase{"XdgWithoutHome", {{"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}}, "/d", "/c/com.brindmoor.tones"},
        FolderCase{"NoHome", {}, std::nullopt, std::nullopt},
        FolderCase{"EmptyHome", {{"HOME", ""}}, std::nullopt, std::nullopt}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace brindmoor::app
