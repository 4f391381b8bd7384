/*
 * Lets the folder tests work on real files: `root` exists as soon as the base constructor has run,
 * so derived fixtures can build member paths from it, and the static helpers fill and inspect what
 * lies below.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace brindmoor::app {

namespace fs = std::filesystem;

// A scratch folder per test, removed afterwards, with small file helpers.
struct FolderFixture : testing::Test {
    FolderFixture() {
        // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
        // string it may modify.
        std::string pattern = (fs::path(testing::TempDir()) / "data-dir-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
    }
    ~FolderFixture() override { fs::remove_all(root); }

    // Creates missing parent folders and replaces earlier contents. The stream closes before the
    // function returns, so the text can be read at once.
    static void write(const fs::path& path, std::string_view text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }

    // Every path below `folder`, relative to it, sorted.
    static std::vector<std::string> tree(const fs::path& folder) {
        std::vector<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            entries.push_back(fs::relative(entry.path(), folder).string());
        }
        // Directory iteration has no fixed order, so sorting is what makes exact comparisons
        // possible.
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    fs::path root;
};

}  // namespace brindmoor::app
