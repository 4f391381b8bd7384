// A live edit from the page's argument text to the amp session's queue, through the
// command registry as the bridge calls it, against parsing the same text with the
// strict JSON reader as a baseline. Each is timed on its own, and both alternately in
// one run, where a change in the machine's load weighs on both alike; its "ratio"
// counter is the edit's time over the parse's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/commands/command_areas.hpp"
#include "app/commands/dispatcher.hpp"
#include "durud/session/session_handle.hpp"
#include "json/text_reader.hpp"
#include "runtime/runtime.hpp"
#include "shell/command_registry.hpp"
#include "shell/state_registry.hpp"

namespace brindmoor::app::commands {
namespace {

const std::string kArguments = R"({"dspId":"KlonCentaurSilver","index":3,"value":0.734})";

// The registry with the amp commands over a session whose queue the benchmark empties.
class LiveEdits {
  public:
    LiveEdits() {
        auto [sender, receiver] = runtime::UnboundedQueue<durud::SessionCommand>::create();
        receiver_.emplace(std::move(receiver));
        states_.manage(std::make_shared<durud::SessionHandle>(
            std::move(sender), runtime::Broadcast<durud::SessionEvent>::create(durud::kSessionEventCapacity)));
        Dispatcher dispatcher(registry_, states_, runtime_.blocking());
        add_amp_commands(dispatcher);
    }

    // One edit as the bridge hands it on; whether it answered null.
    bool send() {
        bool answered = false;
        registry_.dispatch("durud_send_parameter", kArguments,
                           [&answered](shell::CommandResult result) { answered = result.has_value(); });
        // Taking the record keeps the queue at one entry, as a running session does.
        auto posted = receiver_->try_receive();
        benchmark::DoNotOptimize(posted);
        return answered;
    }

  private:
    runtime::Runtime runtime_{runtime::RuntimeOptions{.worker_threads = 1, .blocking_threads = 1}};
    shell::CommandRegistry registry_{runtime_.executor()};
    shell::StateRegistry states_;
    std::optional<runtime::UnboundedQueue<durud::SessionCommand>::Receiver> receiver_;
};

void parse_argument_text() {
    auto value = json::parse_json_value(kArguments);
    benchmark::DoNotOptimize(value);
}

void BM_Baseline_ParseArgumentText(benchmark::State& state) {
    for (auto _ : state) parse_argument_text();
}
BENCHMARK(BM_Baseline_ParseArgumentText);

void BM_SendParameterToTheQueue(benchmark::State& state) {
    LiveEdits edits;
    bool answered = false;
    for (auto _ : state) answered = edits.send();
    if (!answered) state.SkipWithError("durud_send_parameter did not answer null");
}
BENCHMARK(BM_SendParameterToTheQueue);

// Enough calls per timing that the clock's own cost does not count.
constexpr int kCallsPerTiming = 200;

template <class F>
double seconds_of(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int call = 0; call < kCallsPerTiming; ++call) work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SendParameterAgainstParse(benchmark::State& state) {
    LiveEdits edits;
    bool answered = false;
    double send_total = 0.0;
    double parse_total = 0.0;
    for (auto _ : state) {
        const double sent = seconds_of([&] { answered = edits.send(); });
        parse_total += seconds_of(parse_argument_text);
        send_total += sent;
        state.SetIterationTime(sent);
    }
    if (!answered) state.SkipWithError("durud_send_parameter did not answer null");
    const double calls = static_cast<double>(state.iterations()) * kCallsPerTiming;
    state.counters["send_ns"] = send_total * 1e9 / calls;
    state.counters["parse_ns"] = parse_total * 1e9 / calls;
    state.counters["ratio"] = send_total / parse_total;
}
// An iteration is kCallsPerTiming edits; the counters give one edit and one parse.
BENCHMARK(BM_SendParameterAgainstParse)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace brindmoor::app::commands
