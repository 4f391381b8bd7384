#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapters/backup_store/file_backup_files.hpp"
#include "adapters/library_file_store/temp_folder.hpp"
#include "library/backup_store.hpp"
#include "library/backups.hpp"
#include "library/library_fakes.hpp"

namespace brindmoor::adapters::testing {

// The names in a folder, sorted.
inline std::vector<std::string> sorted_names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Real files, with writes, renames or folder flushes that fail on demand (a full disk, a
// rename the system refuses, a failing disk), read in pieces as small as a test asks.
// It keeps what each folder held when it was last flushed: what a power cut would leave.
class FailingBackupFiles final : public library::BackupFiles {
  public:
    std::expected<std::vector<library::FolderEntry>, std::string> list_folder(
        const std::filesystem::path& dir) override {
        return real.list_folder(dir);
    }
    bool exists(const std::filesystem::path& path) override { return real.exists(path); }
    std::expected<void, std::string> create_folder(const std::filesystem::path& dir) override {
        return real.create_folder(dir);
    }
    std::expected<void, std::string> write_file(const std::filesystem::path& path,
                                                const ProduceText& produce) override {
        if (!disk_full) return real.write_file(path, produce);
        // Like a full disk: part of the file is there.
        std::string text;
        produce(text, [](std::string&) {});
        (void)real.write_file(
            path, [&](std::string& buffer, const TextDrain&) { buffer = text.substr(0, text.size() / 2); });
        return std::unexpected("No space left on device (os error 28)");
    }
    std::expected<void, std::string> rename_file(const std::filesystem::path& from,
                                                 const std::filesystem::path& to) override {
        if (rename_fails) return std::unexpected("Permission denied (os error 13)");
        return real.rename_file(from, to);
    }
    std::expected<void, std::string> flush_folder(const std::filesystem::path& dir) override {
        if (flush_fails || dir == unflushable_folder) {
            return std::unexpected("Input/output error (os error 5)");
        }
        auto flushed = real.flush_folder(dir);
        if (flushed) flushed_names[dir] = sorted_names(dir);
        return flushed;
    }
    bool remove_file(const std::filesystem::path& path) override { return real.remove_file(path); }
    std::optional<std::filesystem::path> resolve(const std::filesystem::path& path) override {
        return real.resolve(path);
    }
    std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                                 std::uint64_t max_bytes) override {
        return real.read_regular_file(path, max_bytes);
    }
    bool read_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes,
                           const TakePiece& take) override {
        return real.read_regular_file(path, max_bytes, [&](std::string_view piece) {
            for (; piece.size() > piece_bytes; piece.remove_prefix(piece_bytes)) {
                if (!take(piece.substr(0, piece_bytes))) return false;
            }
            return take(piece);
        });
    }

    FileBackupFiles real;
    bool disk_full = false;
    bool rename_fails = false;
    bool flush_fails = false;
    // A folder whose flushes fail, when flush_fails leaves the others alone.
    std::filesystem::path unflushable_folder;
    // Each folder's names as of its last flush.
    std::map<std::filesystem::path, std::vector<std::string>> flushed_names;
    // The largest piece a read in pieces hands on.
    std::size_t piece_bytes = std::numeric_limits<std::size_t>::max();
};

// A library over an in-memory store and a backups folder in a fresh temporary folder.
class BackupTest : public ::testing::Test {
  protected:
    BackupTest() { open(); }

    void open(library::LibraryDocument initial = {}) {
        store = std::make_shared<library::testing::MemoryStore>(std::move(initial));
        controller = library::new_library_controller(store, clock, ids);
    }

    library::UserTone add_tone(const std::string& name) {
        auto tone = controller->save_tone(name, library::testing::tone_with_amp("Twin"), "");
        EXPECT_TRUE(tone.has_value());
        return *tone;
    }

    library::BackupOutcome back_up() { return run_backup(*controller, backups, "manual"); }

    std::string written_name(const library::BackupOutcome& outcome) {
        const auto* written = std::get_if<library::BackupWritten>(&outcome);
        EXPECT_NE(written, nullptr);
        return written ? written->file_name : std::string();
    }

    // The names in the backups folder, sorted.
    std::vector<std::string> folder_names() const { return sorted_names(dir()); }

    std::filesystem::path dir() const { return folder.path() / "Backups"; }

    TempFolder folder;
    std::shared_ptr<library::testing::ManualClock> clock =
        std::make_shared<library::testing::ManualClock>(1741539871.0);
    std::shared_ptr<library::testing::ManualClock> name_clock =
        std::make_shared<library::testing::ManualClock>(1741539871.0);
    std::shared_ptr<library::testing::CountingIds> ids = std::make_shared<library::testing::CountingIds>();
    std::shared_ptr<FailingBackupFiles> files = std::make_shared<FailingBackupFiles>();
    library::BackupStore backups{dir(), library::BackupStore::default_keep, files, name_clock};
    std::shared_ptr<library::testing::MemoryStore> store;
    std::shared_ptr<library::LibraryController> controller;
};

}  // namespace brindmoor::adapters::testing
