// A process saving the library is killed with SIGKILL at random moments; every time,
// library.json must hold, whole, the last save it reported or the one it was making.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "adapters/library_file_store/file_library_store.hpp"
#include "crash_library.hpp"

namespace brindmoor::library {
namespace {

namespace fs = std::filesystem;

std::size_t from_environment(const char* name, std::size_t fallback) {
    const char* value = std::getenv(name);
    return value ? std::stoull(value) : fallback;
}

// One saver process whose reports arrive on a pipe.
class Saver {
  public:
    explicit Saver(const fs::path& library) {
        int ends[2];
        if (::pipe(ends) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
            ::execl(LIBRARY_CRASH_SAVER, LIBRARY_CRASH_SAVER, library.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ends[1]);
        reports_ = ::fdopen(ends[0], "r");
    }
    ~Saver() {
        if (reports_) std::fclose(reports_);
    }

    // The next reported generation; none when the saver has ended.
    std::optional<std::size_t> next_report() {
        unsigned long count = 0;
        if (std::fscanf(reports_, "%lu", &count) != 1) return std::nullopt;
        return count;
    }

    // Kills the saver, waits for it and answers how it ended.
    int kill_and_wait() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return status;
    }

  private:
    pid_t pid_ = -1;
    std::FILE* reports_ = nullptr;
};

// The test's own folder, removed however the test ends.
struct CrashFolder {
    CrashFolder() { fs::remove_all(path); }
    ~CrashFolder() { fs::remove_all(path); }
    fs::path path = fs::temp_directory_path() / ("brindmoor-crash-" + std::to_string(::getpid()));
};

TEST(LibraryCrash, EveryKillLeavesAWholeRecentLibrary) {
    const std::size_t kills = from_environment("BRINDMOOR_CRASH_KILLS", 200);
    const auto seed =
        static_cast<std::uint32_t>(from_environment("BRINDMOOR_CRASH_SEED", std::random_device{}()));
    std::mt19937 random(seed);
    SCOPED_TRACE("BRINDMOOR_CRASH_SEED=" + std::to_string(seed));

    const CrashFolder crash_folder;
    const fs::path& folder = crash_folder.path;
    const fs::path library = folder / "library.json";
    std::vector<std::string> log;
    adapters::FileLibraryStore checker(
        library, [] { return std::chrono::system_clock::now(); },
        [&log](std::string_view line) { log.emplace_back(line); });

    ASSERT_TRUE(checker.save_library_document(testing::generation_library(0)).has_value());
    std::size_t stored = 0;

    std::uniform_int_distribution<int> reports_before_kill(0, 3);
    std::uniform_int_distribution<int> spin_before_kill(0, 2000000);
    for (std::size_t round = 0; round < kills; ++round) {
        Saver saver(library);
        std::size_t last_reported = stored;
        for (int wanted = reports_before_kill(random); wanted > 0; --wanted) {
            auto report = saver.next_report();
            ASSERT_TRUE(report) << "the saver ended early in round " << round << " with status "
                                << saver.kill_and_wait();
            last_reported = *report;
        }
        // A random stretch of work moves the kill to a random point inside a save.
        volatile int sink = 0;
        for (int spin = spin_before_kill(random); spin > 0; --spin) sink = sink + 1;
        const int status = saver.kill_and_wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << " status " << status;
        while (auto report = saver.next_report()) last_reported = *report;

        const auto loaded = testing::generation_of(checker.load_library_document());
        ASSERT_TRUE(log.empty()) << "round " << round << ": " << log.front();
        ASSERT_TRUE(loaded) << "round " << round << ": not a whole library";
        ASSERT_TRUE(*loaded == last_reported || *loaded == last_reported + 1)
            << "round " << round << ": generation " << *loaded << " after a report of " << last_reported;
        stored = *loaded;
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename());
    EXPECT_TRUE(left == std::vector<std::string>{"library.json"} ||
                left == (std::vector<std::string>{"library.json", "library.json.tmp"}));
}

}  // namespace
}  // namespace brindmoor::library
