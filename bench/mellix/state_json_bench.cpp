// The assistant state of a chat of 100 proposed tones written as JSON, against writing the
// same 100 tones one after the other into one text; the "ratio" counter is the first over
// the second, measured alternately in one run. The target is at most 1.5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "durud/codec/tone_json_writer.hpp"
#include "mellix/inputs.hpp"
#include "mellix/model.hpp"

namespace {

using namespace brindmoor;

template <class F>
double seconds_of(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<durud::DurudTonePayload> hundred_tones() {
    std::vector<durud::DurudTonePayload> tones;
    for (int i = 0; i < 100; ++i) {
        durud::DurudTonePayload tone = mellix::clean_slate_tone();
        tone.meta.name = "Proposal " + std::to_string(i);
        tone.sigpath[3].params[0].value = static_cast<float>(i) / 100.0f;
        tones.push_back(std::move(tone));
    }
    return tones;
}

void BM_StateJsonAgainstTones(benchmark::State& state) {
    const auto tones = hundred_tones();
    mellix::ToneAssistantState chat{.server_conversation_id = 42, .messages = {}, .welcome_message = "Hi",
                                    .is_generating = false};
    for (const auto& tone : tones) {
        chat.messages.push_back(mellix::new_chat_message(mellix::Role::Assistant, mellix::Response{"", tone, {}}));
    }
    double state_total = 0;
    double tones_total = 0;
    for (auto _ : state) {
        const double written = seconds_of([&] {
            std::string out;
            mellix::write_tone_assistant_state(chat, out);
            benchmark::DoNotOptimize(out);
        });
        tones_total += seconds_of([&] {
            std::string out;
            for (const auto& tone : tones) durud::serialize_tone_payload(tone, out);
            benchmark::DoNotOptimize(out);
        });
        state_total += written;
        state.SetIterationTime(written);
    }
    state.counters["tones_us"] = tones_total * 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio"] = state_total / tones_total;
}
BENCHMARK(BM_StateJsonAgainstTones)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
