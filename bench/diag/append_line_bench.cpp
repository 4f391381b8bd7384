// Cost of appending one diagnostic line: to memory only, and with the log file open
// (one unbuffered write per line, rotation included). Reported as lines per second.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "durud/diag/diag_log.hpp"

namespace {

using brindmoor::diag::DiagLog;

// A message of typical length, as the session writes for each received message.
constexpr std::string_view kMessage = "rx cmd=0x12 sub=0x03 seq=Some(12) len=128";

void report_lines(benchmark::State& state) {
    state.counters["lines"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_AppendLineToMemory(benchmark::State& state) {
    DiagLog log{brindmoor::diag::system_time, [](std::string_view) {}};
    for (auto _ : state) {
        log.append("durud", kMessage, false);
    }
    report_lines(state);
}
BENCHMARK(BM_AppendLineToMemory);

void BM_AppendLineWithFileSink(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "brindmoor-diag-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    {
        DiagLog log{brindmoor::diag::system_time, [](std::string_view) {}};
        if (!log.open_file(folder)) {
            state.SkipWithError("cannot open the log file");
        } else {
            for (auto _ : state) {
                log.append("durud", kMessage, false);
            }
            report_lines(state);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_AppendLineWithFileSink);

}  // namespace
