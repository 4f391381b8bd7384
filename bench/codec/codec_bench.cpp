// The codec's hot paths against baselines measured in the same run: encoding and chunking a
// seven-slot tone (baseline: copying its payload), decoding a two-chunk preset (baseline: the
// same bytes through the decoder as one plain message), catalogue lookups (baseline: a linear
// scan). That lookups never allocate is checked by durud_codec_alloc_tests.
#include <benchmark/benchmark.h>

#include "durud/codec/catalogue.hpp"
#include "durud/codec/decoder.hpp"
#include "durud/codec/framing.hpp"
#include "durud/codec/preset_encoder.hpp"
#include "durud/codec/preset_reader.hpp"

namespace brindmoor::durud {
namespace {

// Both the encoding benchmark and its copying baseline build this same tone, so a change to it
// shifts both figures together.
DurudTonePayload seven_slot_tone() {
    DurudTonePayload tone;
    tone.bpm = 96.0f;
    tone.loudness = 0.8f;
    tone.meta = Meta{"Bench Lead", "icon.png", "A seven-slot tone for measuring", "1.0", "6f1c2d3e-bench"};
    const char* ids[] = {"bias.noisegate", "BlueComp",   "KlonCentaurSilver", "Plexi",
                         "GuitarEQ6",      "DelayRe201", "bias.reverb"};
    for (const char* id : ids) {
        Effect effect{true, id, {}};
        // Each of the seven effects gets indexes 0 to 6 with values from 0.0 in steps of 0.1 up to
        // about 0.6, which makes 49 parameters in the tone.
        for (std::int32_t i = 0; i < 7; ++i) effect.params.push_back(Param{i, 0.1f * static_cast<float>(i)});
        tone.sigpath.push_back(effect);
    }
    return tone;
}

void BM_EncodeAndChunkSevenSlotTone(benchmark::State& state) {
    const DurudTonePayload tone = seven_slot_tone();
    // Built once outside the loop, so its construction is not timed and whatever state it holds
    // carries on from one iteration to the next.
    PresetEncoder encoder;
    for (auto _ : state) {
        auto blocks = encoder.encode_preset_advancing(tone, true, kPresetChunkSize);
        benchmark::DoNotOptimize(blocks);
    }
}
BENCHMARK(BM_EncodeAndChunkSevenSlotTone);

void BM_Baseline_CopyPayload(benchmark::State& state) {
    // The payload is encoded before the loop, which leaves only the making and freeing of the copy
    // in the timing.
    const Bytes payload = encode_tone_payload(seven_slot_tone());
    for (auto _ : state) {
        Bytes copy = payload;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_Baseline_CopyPayload);

void BM_DecodeTwoChunkPreset(benchmark::State& state) {
    // 236 payload bytes: one chunk of 128 and one of 108.
    DurudTonePayload tone;
    tone.meta = Meta{"Clean", "icon.png", "", "0.7", "T1"};
    tone.sigpath = {Effect{true, "Booster", {{0, 0.5f}}}};
    std::uint8_t counter = 1;
    const auto blocks = encode_preset_chunks(counter, tone, true, kPresetChunkSize);
    // The test for a missing result has to come first, because size() is read through it. Any
    // other count than two would measure a different path, so the benchmark stops before its loop.
    if (!blocks || blocks->size() != 2) {
        state.SkipWithError("the tone did not make two chunks");
        return;
    }
    FrameDecoder decoder;
    for (auto _ : state) {
        // Both blocks go in before the message is taken, since the preset is spread over the two.
        // The one decoder sees the same two blocks again in every iteration.
        for (const Bytes& block : *blocks) decoder.feed(block);
        auto message = decoder.take_message();
        auto preset = read_tone_payload_full(message->data);
        benchmark::DoNotOptimize(preset);
    }
}
BENCHMARK(BM_DecodeTwoChunkPreset);

void BM_Baseline_DecodeOneMessage(benchmark::State& state) {
    // This benchmark never hands the body to read_tone_payload_full, so the filler need not form a
    // tone and the cost of reading one stays out of the baseline.
    const Bytes body(250, 0x11);
    std::uint8_t counter = 1;
    const Bytes frame = encode_frame(counter, 0x03, 0x23, body, 1, false);
    FrameDecoder decoder;
    for (auto _ : state) {
        decoder.feed(frame);
        auto message = decoder.take_message();
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK(BM_Baseline_DecodeOneMessage);

void BM_CatalogueLookup(benchmark::State& state) {
    (void)find_effect_def("warm-up");
    const auto rows = effect_catalogue();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(find_effect_def(rows[next].dspId));
        // Steps through the rows in order and wraps without a division: with three rows, next runs
        // 0, 1, 2, 0. The catalogue must hold at least one row, because rows[next] is read first.
        next = next + 1 == rows.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_CatalogueLookup);

void BM_Baseline_LinearScan(benchmark::State& state) {
    const auto rows = effect_catalogue();
    std::size_t next = 0;
    for (auto _ : state) {
        const EffectDef* found = nullptr;
        for (const EffectDef& row : rows) {
            // The row sought comes from the same catalogue, so a match is certain. With distinct
            // ids, row k takes k + 1 comparisons: three rows cost 1, 2 and 3, or 2 on average.
            if (row.dspId == rows[next].dspId) {
                found = &row;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
        next = next + 1 == rows.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_Baseline_LinearScan);

}  // namespace
}  // namespace brindmoor::durud
