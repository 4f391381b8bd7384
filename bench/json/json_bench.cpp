// Reading and writing a library-sized document, and the number text primitives against
// the C library's printf as a baseline measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "json/number_text.hpp"
#include "json/text_reader.hpp"
#include "json/writer.hpp"

namespace {

using namespace brindmoor::json;

// A library of `tones` tones with seven effects of five parameters each.
std::string library_text(int tones) {
    std::string out;
    // The writer appends to out as the calls below are made, so the text is complete only once
    // every begin has met its end.
    Writer writer(out, Layout::pretty);
    writer.begin_object();
    writer.key("tones");
    writer.begin_array();
    for (int t = 0; t < tones; ++t) {
        writer.begin_object();
        writer.key("id");
        // Starting from a twelve-digit number keeps each id distinct and equally long: tone 7 ends
        // in 100000000007.
        writer.string("6f1c2d3e-0000-4000-8000-" + std::to_string(100000000000 + t));
        writer.key("created_at");
        // The fraction .125 is exact in binary, so tone 2 holds exactly 1700000002.125.
        writer.f64(1700000000.125 + t);
        writer.key("payload");
        writer.begin_object();
        writer.key("sigpath");
        writer.begin_array();
        for (int e = 0; e < 7; ++e) {
            writer.begin_object();
            writer.key("active");
            // Effects 0, 2, 4 and 6 are active, so both boolean words occur in every tone.
            writer.boolean(e % 2 == 0);
            writer.key("dspId");
            writer.string("bias.reverb");
            writer.key("params");
            writer.begin_array();
            for (int p = 0; p < 5; ++p) {
                writer.begin_object();
                writer.key("index");
                writer.integer(std::int64_t{p});
                writer.key("value");
                // Sevenths such as 1/7, about 0.142857, have no finite decimal form, so apart from
                // the zero at p = 0 these numbers need many digits.
                writer.f32(static_cast<float>(p) / 7.0f);
                writer.end_object();
            }
            writer.end_array();
            writer.end_object();
        }
        writer.end_array();
        // The first of these two calls closes the payload and the second closes the tone.
        writer.end_object();
        writer.end_object();
    }
    writer.end_array();
    writer.end_object();
    return out;
}

void BM_ParseLibrary(benchmark::State& state) {
    const std::string text = library_text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto value = parse_json_value(text);
        benchmark::DoNotOptimize(value);
    }
    // Set after the loop, when the iteration count is final, so that the report gives a rate in
    // bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLibrary)->Arg(100)->Arg(1000);

void BM_SkipLibrary(benchmark::State& state) {
    const std::string text = library_text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each iteration needs a new reader, since skipping moves the old one past the value.
        TextReader reader(text);
        auto skipped = reader.skip_value();
        benchmark::DoNotOptimize(skipped);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SkipLibrary)->Arg(1000);

void BM_WritePrettyLibrary(benchmark::State& state) {
    // Parsed once before the loop, so only the writing is timed, including the memory for each new
    // string.
    const auto value = parse_json_value(library_text(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::string text = to_pretty_text(*value);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WritePrettyLibrary)->Arg(1000);

void BM_FloatText(benchmark::State& state) {
    std::string out;
    float value = 0.1f;
    for (auto _ : state) {
        // Without this the texts would pile up in out, as the next call appends. Clearing also
        // lets the string reuse its memory.
        out.clear();
        append_float_text(out, value);
        // The printf baseline has the same start and step, so both format the same series: 0.1,
        // 0.47, 0.84 and on.
        value += 0.37f;
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FloatText);

// Baseline: printf with enough digits to round-trip a float (not the shortest).
void BM_FloatTextPrintfBaseline(benchmark::State& state) {
    // The longest text "%.9g" gives for a finite float is 15 characters, as in -1.23456789e-38, so
    // 32 bytes leave room for the terminator.
    char buffer[32];
    float value = 0.1f;
    for (auto _ : state) {
        // Nine significant digits turn 0.1f into 0.100000001.
        const int length = std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
        value += 0.37f;
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_FloatTextPrintfBaseline);

}  // namespace
