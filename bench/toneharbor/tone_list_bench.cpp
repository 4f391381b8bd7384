// Reading a 50-tone ToneHarbor page straight into records, against parsing the same bytes
// into a value with the strict JSON reader in the same run; the "ratio" counter is the
// page reader's time over the value parser's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>

#include "json/text_reader.hpp"
#include "json/writer.hpp"
#include "toneharbor/cloud_tone_reader.hpp"

namespace {

using namespace brindmoor;

// prefix, i and suffix; appended piece by piece (g++ 12 warns falsely on literal + to_string at -O3).
std::string numbered(std::string_view prefix, int i, std::string_view suffix = "") {
    // Owns its text from the start, so the result does not depend on the views passed in; "u", 3
    // and no suffix give "u3".
    std::string text(prefix);
    text += std::to_string(i);
    text += suffix;
    return text;
}

// A page as the content service sends it: 50 full records with preset data.
std::string tone_page() {
    std::string out;
    json::Writer writer(out);
    writer.begin_array();
    // Only the numbered texts, the two counts and the liked flag vary with i; the other fields
    // repeat, which keeps the records close to equal in size.
    for (int i = 0; i < 50; ++i) {
        writer.begin_object();
        writer.key("_id");
        // Starting at 100000 keeps the number at six digits, so all 50 ids differ but have the
        // same length.
        writer.string(numbered("64f0c0ffee", 100000 + i));
        writer.key("name");
        writer.string(numbered("Crunchy lead ", i));
        writer.key("category");
        writer.string("Rock");
        writer.key("description");
        writer.string("A warm overdriven lead with a touch of delay and spring reverb.");
        writer.key("active_effects");
        writer.string("Noise Gate,Compressor,Drive,Amp,Chorus,Delay,Reverb");
        writer.key("image_url");
        writer.string(numbered("https://cdn.example.com/presets/", i, ".png"));
        writer.key("num_likes");
        writer.integer(std::int64_t{1200 + i});
        writer.key("num_downloads");
        writer.integer(std::int64_t{34000 + i});
        writer.key("user_liked");
        // True for 0, 3, 6 up to 48, so 17 of the 50 records are liked.
        writer.boolean(i % 3 == 0);
        writer.key("creator");
        writer.begin_object();
        writer.key("_id");
        writer.string(numbered("u", i));
        writer.key("userprofile");
        writer.begin_object();
        writer.key("full_name");
        writer.string(numbered("Player ", i));
        writer.key("profile_thumb_url");
        writer.string(numbered("https://cdn.example.com/users/", i, ".png"));
        // Closes userprofile, and the next call closes creator; preset_data then belongs to the
        // tone itself again.
        writer.end_object();
        writer.end_object();
        writer.key("preset_data");
        // The preset is JSON held inside a JSON string, so its quotes are escaped in the page and
        // a reader has to unescape them to get the text back. The two raw literals join into one
        // value.
        writer.string(R"({"bpm":120,"sigpath":[{"active":true,"dspId":"TwinVerb","params":[{"index":0,"value":0.5}]}],)"
                      R"("meta":{"name":"Lead","icon":"icon.png","description":"","version":"1.2","id":"m"}})");
        writer.key("updated_on");
        writer.string("2024-05-06T07:08:09Z");
        writer.key("version");
        writer.begin_object();
        writer.key("major");
        writer.integer(std::int64_t{1});
        writer.key("minor");
        writer.integer(std::int64_t{2});
        writer.end_object();
        writer.key("tags");
        writer.begin_array();
        writer.string("lead");
        writer.end_array();
        writer.end_object();
    }
    writer.end_array();
    return out;
}

// Runs the work once and returns wall time in seconds from a clock that never goes backwards.
double seconds_of(auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ParseToneListAgainstValue(benchmark::State& state) {
    // Built once, outside the loop, so writing the page is not part of either measured time.
    const std::string body = tone_page();
    double list_seconds = 0.0;
    double value_seconds = 0.0;
    for (auto _ : state) {
        // The temporary result is destroyed inside the timed call, so both sides also pay for
        // freeing what they built.
        list_seconds += seconds_of([&] { benchmark::DoNotOptimize(toneharbor::parse_tone_list(200, body)); });
        value_seconds += seconds_of([&] { benchmark::DoNotOptimize(json::parse_json_value(body)); });
    }
    // Divides the summed times, so the iteration count cancels out: 0.3 s against 0.6 s gives 0.5,
    // and below 1 the page reader is the faster one.
    state.counters["ratio"] = list_seconds / value_seconds;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
// No manual time is set, so the reported time per iteration spans both parses; the comparison is
// in the counter alone.
BENCHMARK(BM_ParseToneListAgainstValue);

}  // namespace
