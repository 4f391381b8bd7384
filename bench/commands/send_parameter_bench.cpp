// A live edit from the page's argument text to the amp session's queue, through the
// command registry as the bridge calls it, against parsing the same text with the
// strict JSON reader as a baseline measured in the same run.

#include <benchmark/benchmark.h>

#include <memory>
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

void BM_Baseline_ParseArgumentText(benchmark::State& state) {
    for (auto _ : state) {
        auto value = json::parse_json_value(kArguments);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_Baseline_ParseArgumentText);

void BM_SendParameterToTheQueue(benchmark::State& state) {
    runtime::Runtime runtime{runtime::RuntimeOptions{.worker_threads = 1, .blocking_threads = 1}};
    shell::CommandRegistry registry(runtime.executor());
    shell::StateRegistry states;
    auto [sender, receiver] = runtime::UnboundedQueue<durud::SessionCommand>::create();
    states.manage(std::make_shared<durud::SessionHandle>(
        std::move(sender), runtime::Broadcast<durud::SessionEvent>::create(durud::kSessionEventCapacity)));
    Dispatcher dispatcher(registry, states, runtime.blocking());
    add_amp_commands(dispatcher);

    bool answered = false;
    for (auto _ : state) {
        registry.dispatch("durud_send_parameter", kArguments,
                          [&answered](shell::CommandResult result) { answered = result.has_value(); });
        // Taking the record keeps the queue at one entry, as a running session does.
        auto posted = receiver.try_receive();
        benchmark::DoNotOptimize(posted);
    }
    if (!answered) state.SkipWithError("durud_send_parameter did not answer null");
}
BENCHMARK(BM_SendParameterToTheQueue);

}  // namespace
}  // namespace brindmoor::app::commands
