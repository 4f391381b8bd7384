// The library with 10,000 seven-slot tones: loading library.json against simdjson's DOM
// parse of the same file, one commit (save and status) against plain write + fsync of
// the same bytes, one single-tone change with the event text the page receives for it,
// writing the file's text, and building the status.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <simdjson.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "adapters/library_file_store/file_library_store.hpp"
#include "adapters/library_file_store/library_file_format.hpp"
#include "bench_sources.hpp"
#include "library/library_controller.hpp"
#include "library/library_records.hpp"
#include "library/library_state.hpp"
#include "synthetic_library.hpp"

namespace {

namespace fs = std::filesystem;
using namespace brindmoor;

constexpr std::size_t library_size = 10'000;

using library::bench::CountingIds;
using library::bench::FixedClock;

// A folder of its own for the benchmark's files, removed at the end.
struct BenchFolder {
    BenchFolder()
        : path(fs::temp_directory_path() / ("brindmoor-library-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(path);
    }
    ~BenchFolder() { fs::remove_all(path); }
    fs::path path;
};

// The baseline: the same bytes with plain write and fsync, nothing else.
void write_and_fsync(const fs::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    ::fsync(fd);
    ::close(fd);
}

double seconds_of(const auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Loading the library (reading the file and its records) timed against simdjson's DOM
// parse of the same bytes, already in memory; the "ratio" counter is load time over
// baseline time.
void BM_LoadAgainstSimdjsonDom(benchmark::State& state) {
    BenchFolder folder;
    const fs::path path = folder.path / "library.json";
    adapters::FileLibraryStore store(path);
    if (!store.save_library_document(library::bench::synthetic_library(library_size))) {
        state.SkipWithError("could not write the library");
        return;
    }
    simdjson::dom::parser parser;
    const simdjson::padded_string bytes = simdjson::padded_string::load(path.string());
    double load_total = 0.0;
    double baseline_total = 0.0;
    for (auto _ : state) {
        // The library loaded before is let go outside the timing: loading is what is measured.
        std::optional<library::LibraryDocument> document;
        const double load = seconds_of([&] { document = store.load_library_document(); });
        if (document->tones.size() != library_size) state.SkipWithError("the library did not load");
        benchmark::DoNotOptimize(document);
        const double baseline = seconds_of([&] {
            simdjson::dom::element root;
            if (parser.parse(bytes).get(root) != simdjson::SUCCESS) state.SkipWithError("simdjson failed");
            benchmark::DoNotOptimize(root);
        });
        load_total += load;
        baseline_total += baseline;
        state.SetIterationTime(load);
    }
    state.counters["baseline_ms"] = baseline_total * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ratio"] = load_total / baseline_total;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
BENCHMARK(BM_LoadAgainstSimdjsonDom)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One commit (the save of the whole library and the new status) timed against writing
// and flushing the same bytes; the "ratio" counter is commit time over baseline time.
void BM_CommitAgainstWriteAndFsync(benchmark::State& state) {
    BenchFolder folder;
    const auto document = library::bench::synthetic_library(library_size);
    auto store = std::make_shared<adapters::FileLibraryStore>(folder.path / "library.json");
    std::string bytes;
    adapters::write_library_file(document, bytes);
    const fs::path baseline_path = folder.path / "baseline.json";
    if (!store->save_library_document(document)) {
        state.SkipWithError("could not write the library");
        return;
    }
    auto controller = library::new_library_controller(store, std::make_shared<FixedClock>(),
                                                      std::make_shared<CountingIds>());
    double commit_total = 0.0;
    double baseline_total = 0.0;
    bool by_name = false;
    for (auto _ : state) {
        by_name = !by_name;
        const double commit = seconds_of([&] {
            if (!controller->set_sort(by_name ? library::LibrarySort::name
                                              : library::LibrarySort::dateAdded)) {
                state.SkipWithError("the commit failed");
            }
        });
        const double baseline = seconds_of([&] { write_and_fsync(baseline_path, bytes); });
        commit_total += commit;
        baseline_total += baseline;
        state.SetIterationTime(commit);
    }
    state.counters["baseline_ms"] = baseline_total * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ratio"] = commit_total / baseline_total;
}
BENCHMARK(BM_CommitAgainstWriteAndFsync)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One tone renamed, as the page asks for it, and the status text its event carries:
// the whole library saved and the whole status written. The floor is what no way of
// doing it can avoid: the file's bytes written and flushed, and the status's bytes
// copied once. The "ratio" counter is change time over floor time.
void BM_SingleToneChangeAgainstFloor(benchmark::State& state) {
    BenchFolder folder;
    const auto document = library::bench::synthetic_library(library_size);
    auto store = std::make_shared<adapters::FileLibraryStore>(folder.path / "library.json");
    if (!store->save_library_document(document)) {
        state.SkipWithError("could not write the library");
        return;
    }
    auto controller = library::new_library_controller(store, std::make_shared<FixedClock>(),
                                                      std::make_shared<CountingIds>());
    std::string file_bytes;
    adapters::write_library_file(document, file_bytes);
    std::string status_bytes;
    library::library_status_json(*controller->current_status(), status_bytes);
    std::string status_copy(status_bytes.size(), '\0');
    const fs::path baseline_path = folder.path / "baseline.json";
    const std::string id = document.tones[library_size / 2].id;
    // The status text is written as the forwarder writes it, keeping each tone's text.
    library::ToneTextCache tone_texts;
    std::string first_event;
    library::library_status_json(*controller->current_status(), first_event, tone_texts);
    double change_total = 0.0;
    double floor_total = 0.0;
    std::size_t renames = 0;
    for (auto _ : state) {
        const double change = seconds_of([&] {
            if (!controller->rename_tone(id, "Renamed " + std::to_string(++renames))) {
                state.SkipWithError("the change failed");
            }
            std::string event;
            library::library_status_json(*controller->current_status(), event, tone_texts);
            benchmark::DoNotOptimize(event.data());
        });
        const double floor = seconds_of([&] {
            write_and_fsync(baseline_path, file_bytes);
            std::memcpy(status_copy.data(), status_bytes.data(), status_bytes.size());
            benchmark::DoNotOptimize(status_copy.data());
        });
        change_total += change;
        floor_total += floor;
        state.SetIterationTime(change);
    }
    state.counters["floor_ms"] = floor_total * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ratio"] = change_total / floor_total;
    state.counters["status_MB"] = static_cast<double>(status_bytes.size()) / 1e6;
}
BENCHMARK(BM_SingleToneChangeAgainstFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The text of library.json alone, into a buffer that keeps its memory like the store's.
void BM_WriteLibraryText(benchmark::State& state) {
    const auto document = library::bench::synthetic_library(library_size);
    std::string text;
    for (auto _ : state) {
        text.clear();
        adapters::write_library_file(document, text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WriteLibraryText)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BuildStatus(benchmark::State& state) {
    library::LibraryState library_state;
    static_cast<library::LibraryDocument&>(library_state) = library::bench::synthetic_library(library_size);
    library_state.sort = static_cast<library::LibrarySort>(state.range(0));
    for (auto _ : state) {
        auto status = library::build_status(library_state, std::nullopt);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_BuildStatus)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
