// Building the diagnostics upload body from a 5 MiB log (cap, JSON document, gzip) against
// compressing the same log bytes alone at the same level; the "ratio" counter is the
// first over the second, measured alternately in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/sharing/debug_log_request.hpp"
#include "app/sharing/diagnostics_upload.hpp"
#include "app/sharing/gzip_stream.hpp"
#include "app/sharing/upload_log_text.hpp"

namespace {

using namespace brindmoor::app;

// Log-like lines: a time stamp, a tag and a message with some variety.
std::string synthetic_log(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 128);
    for (std::size_t line = 0; text.size() < bytes; ++line) {
        text += "12:" + std::to_string(10 + line % 50) + ":" + std::to_string(10 + line % 49) + "." +
                std::to_string(100 + line % 900) + " [durud] tx SendParameter dsp=Twin index=" +
                std::to_string(line % 9) + " value=0." + std::to_string(line % 997) + " seq=" +
                std::to_string(line % 256) + "\n";
    }
    text.resize(bytes);
    return text;
}

template <class F>
double seconds_of(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_UploadBodyAgainstGzip(benchmark::State& state) {
    const std::string log = synthetic_log(kUploadCap);
    const DebugLogRequest fields{.device_id = std::string(64, 'a'),
                                 .app_version = "1.3.1",
                                 .log_text = {},
                                 .firmware_version = "1.10.8.1",
                                 .bundle_id = "com.brindmoor.tones",
                                 .amp_model = "Durud Mini"};
    double body_total = 0;
    double gzip_total = 0;
    for (auto _ : state) {
        const double body = seconds_of([&] { benchmark::DoNotOptimize(build_upload_body(log, fields)); });
        gzip_total += seconds_of([&] { benchmark::DoNotOptimize(gzip_compress(log)); });
        body_total += body;
        state.SetIterationTime(body);
    }
    state.counters["gzip_ms"] = gzip_total * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ratio"] = body_total / gzip_total;
}
BENCHMARK(BM_UploadBodyAgainstGzip)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
