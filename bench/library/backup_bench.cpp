// Backups of a library of 10,000 seven-slot tones, each timed against saving the same
// library through the library store in the same run; the "ratio" counter is the
// operation's time over the save's. Written: a new backup file (the folder emptied
// between rounds, untimed); unchanged: the test against an equal newest backup;
// restore: reading, checking and committing a backup. The text of a backup alone is
// timed too.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "adapters/backup_store/file_backup_files.hpp"
#include "adapters/library_file_store/file_library_store.hpp"
#include "library/backup_content.hpp"
#include "library/backups.hpp"
#include "library/restore.hpp"
#include "bench_sources.hpp"
#include "synthetic_library.hpp"

namespace {

namespace fs = std::filesystem;
using namespace brindmoor;

constexpr std::size_t library_size = 10'000;

using library::bench::CountingIds;
using library::bench::FixedClock;

// A library in a folder of its own (removed at the end), its store and its backups.
struct BackupBench {
    BackupBench()
        : folder(fs::temp_directory_path() / ("brindmoor-backup-bench-" + std::to_string(::getpid()))),
          document(library::bench::synthetic_library(library_size)) {
        fs::create_directories(folder);
        store = std::make_shared<adapters::FileLibraryStore>(folder / "library.json");
        ready = store->save_library_document(document).has_value();
        controller =
            library::new_library_controller(store, std::make_shared<FixedClock>(), std::make_shared<CountingIds>());
        backups = std::make_unique<library::BackupStore>(folder / "Backups", library::BackupStore::default_keep,
                                                         std::make_shared<adapters::FileBackupFiles>(),
                                                         std::make_shared<FixedClock>());
    }
    ~BackupBench() { fs::remove_all(folder); }

    void empty_backups() const { fs::remove_all(folder / "Backups"); }

    fs::path folder;
    library::LibraryDocument document;
    std::shared_ptr<adapters::FileLibraryStore> store;
    std::shared_ptr<library::LibraryController> controller;
    std::unique_ptr<library::BackupStore> backups;
    bool ready = false;
};

double seconds_of(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times `operation` (after `prepare`, untimed) against a save of the same library.
void against_save(benchmark::State& state, BackupBench& bench, const std::function<void()>& prepare,
                  const std::function<bool()>& operation) {
    if (!bench.ready) {
        state.SkipWithError("could not write the library");
        return;
    }
    double operation_total = 0.0;
    double save_total = 0.0;
    for (auto _ : state) {
        prepare();
        bool worked = true;
        const double timed = seconds_of([&] { worked = operation(); });
        if (!worked) state.SkipWithError("the operation failed");
        save_total += seconds_of([&] { (void)bench.store->save_library_document(bench.document); });
        operation_total += timed;
        state.SetIterationTime(timed);
    }
    state.counters["save_ms"] = save_total * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ratio"] = operation_total / save_total;
}

bool written(const library::BackupOutcome& outcome) {
    return std::holds_alternative<library::BackupWritten>(outcome);
}

void BM_WrittenBackup(benchmark::State& state) {
    BackupBench bench;
    against_save(state, bench, [&] { bench.empty_backups(); },
                 [&] { return written(library::back_up(*bench.controller, *bench.backups, 1800000000.0)); });
}
BENCHMARK(BM_WrittenBackup)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_UnchangedBackup(benchmark::State& state) {
    BackupBench bench;
    bench.ready = bench.ready && written(library::back_up(*bench.controller, *bench.backups, 1800000000.0));
    against_save(state, bench, [] {}, [&] {
        return std::holds_alternative<library::BackupUnchanged>(
            library::back_up(*bench.controller, *bench.backups, 1800000000.0));
    });
}
BENCHMARK(BM_UnchangedBackup)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_Restore(benchmark::State& state) {
    BackupBench bench;
    const auto outcome = library::back_up(*bench.controller, *bench.backups, 1800000000.0);
    bench.ready = bench.ready && written(outcome);
    const std::string path =
        bench.ready ? (bench.folder / "Backups" / std::get<library::BackupWritten>(outcome).file_name).string() : "";
    against_save(state, bench, [] {}, [&] {
        const auto restored = library::restore_backup(*bench.controller, *bench.backups, path);
        return restored && restored->tones_restored == library_size;
    });
}
BENCHMARK(BM_Restore)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The text of a backup alone, taken out after every tone as the writer's file does.
void BM_BackupText(benchmark::State& state) {
    BackupBench bench;
    const auto content = library::BackupContent::take(*bench.controller);
    std::string text;
    std::size_t size = 0;
    for (auto _ : state) {
        size = 0;
        library::BackupContent::Text parts(*content, "2027-01-15T08:00:00Z", text);
        do {
            size += text.size();
            text.clear();
        } while (parts.next());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_BackupText)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
