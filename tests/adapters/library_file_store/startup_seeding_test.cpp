// The start-up path over the real file: open the library, then seed the default
// categories, which saves. An unreadable library.json must survive it.
#include <gtest/gtest.h>

#include <memory>

#include "adapters/library_file_store/file_library_store.hpp"
#include "library/library_controller.hpp"
#include "temp_folder.hpp"

namespace brindmoor::adapters {
namespace {

class StillClock final : public core::Clock {
  public:
    double now() const override { return 1765870000.0; }
};

class NumberedIds final : public core::IdGenerator {
  public:
    std::string new_id() override { return "id-" + std::to_string(++drawn_); }

  private:
    int drawn_ = 0;
};

std::shared_ptr<library::LibraryController> open_library(const std::filesystem::path& path,
                                                         std::vector<std::string>& log) {
    auto store = std::make_shared<FileLibraryStore>(
        path, [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1797407580)); },
        [&log](std::string_view line) { log.emplace_back(line); });
    return library::new_library_controller(store, std::make_shared<StillClock>(),
                                           std::make_shared<NumberedIds>());
}

TEST(StartUpSeeding, KeepsAnUnreadableLibraryAside) {
    testing::TempFolder folder;
    const auto path = folder / "library.json";
    // One byte too many at the end: hours of the user's work in a file that no longer reads.
    const std::string damaged =
        R"({"tones":[],"categories":[],"sort":"name","seeded_default_categories":true}})";
    testing::write_file(path, damaged);

    std::vector<std::string> log;
    auto controller = open_library(path, log);
    EXPECT_TRUE(controller->current_status()->tones.empty());
    ASSERT_TRUE(controller->seed_default_categories().has_value());

    // The page opens after the seeding has published; the notice is still there for it.
    const auto aside = folder / "library.json.unreadable-20261216T075300Z";
    EXPECT_EQ(controller->current_status()->notice,
              "Your library file could not be read, so Brindmoor moved it to " + aside.string() +
                  " and started a new library. Your earlier tones are still in that file.");
    EXPECT_EQ(controller->current_status()->last_error, std::nullopt);
    EXPECT_EQ(testing::read_file(aside), damaged);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("library_file_unreadable moved_to=library.json.unreadable-20261216T075300Z", 0),
              0u);

    // The new library holds the defaults and opens again without setting anything aside.
    std::vector<std::string> reopened_log;
    auto reopened = open_library(path, reopened_log);
    EXPECT_EQ(reopened->current_status()->categories.size(), 7u);
    EXPECT_EQ(reopened->current_status()->notice, std::nullopt);
    EXPECT_TRUE(reopened_log.empty());
}

TEST(StartUpSeeding, LeavesAFileThatCannotBeReadAsItIs) {
    testing::TempFolder folder;
    const auto path = folder / "library.json";
    // Reading a process's memory at address 0 fails with an I/O error.
    std::filesystem::create_symlink("/proc/self/mem", path);

    std::vector<std::string> log;
    auto controller = open_library(path, log);
    auto seeded = controller->seed_default_categories();

    ASSERT_FALSE(seeded.has_value());
    const std::string sentence = "Brindmoor could not read your library file " + path.string() +
                                 ", so it left the file as it is and will not save library changes. "
                                 "Check that the file can be read, then restart Brindmoor.";
    EXPECT_EQ(seeded.error(), sentence);
    EXPECT_EQ(controller->current_status()->last_error, sentence);
    EXPECT_EQ(controller->current_status()->notice, sentence);
    EXPECT_TRUE(controller->current_status()->categories.empty());
    EXPECT_EQ(std::filesystem::read_symlink(path), "/proc/self/mem");
}

TEST(StartUpSeeding, FirstStartWritesTheSeededLibrary) {
    testing::TempFolder folder;
    std::vector<std::string> log;
    auto controller = open_library(folder / "Brindmoor" / "library.json", log);
    ASSERT_TRUE(controller->seed_default_categories().has_value());
    const std::string text = testing::read_file(folder / "Brindmoor" / "library.json");
    EXPECT_NE(text.find("\"seeded_default_categories\": true\n}"), std::string::npos);
    EXPECT_NE(text.find("\"name\": \"Pop\""), std::string::npos);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace brindmoor::adapters
