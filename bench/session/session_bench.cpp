// The session's two performance targets: a live edit from command to transport
// write (target 50 us or less), and a whole tone upload to an amp that answers at
// once, as a ratio to the waits the session itself must make (target 1.05 or less).

#include <chrono>

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "bench_amp.hpp"
#include "core/id_generator.hpp"
#include "core/preferences.hpp"
#include "core/saved_amp_store.hpp"
#include "durud/session/start_session.hpp"
#include "runtime/steady_timer_service.hpp"
#include "runtime/virtual_timer_service.hpp"

namespace brindmoor::durud::bench {
namespace {

class NoPreferences final : public core::Preferences {
public:
    std::optional<std::string> get(std::string_view) const override { return std::nullopt; }
    void set(std::string_view, std::string_view) override {}
    void remove(std::string_view) override {}
};

class FixedIds final : public core::IdGenerator {
public:
    std::string new_id() override { return "00000000-0000-4000-8000-000000000000"; }
};

// Lines are kept in memory as in the program, but not echoed to the error stream.
diag::DiagLog& quiet_log() {
    static diag::DiagLog log(diag::system_time, [](std::string_view) {});
    return log;
}

SessionPorts ports_for(std::shared_ptr<InstantAmp> amp, std::shared_ptr<runtime::TimerService> timers) {
    SessionPorts ports;
    ports.log = &quiet_log();
    ports.transport = std::move(amp);
    ports.saved_amps = std::make_shared<core::SavedAmpStore>(std::make_shared<NoPreferences>());
    ports.timers = std::move(timers);
    ports.ids = std::make_shared<FixedIds>();
    ports.ble_debug = false;
    return ports;
}

// Runs the loop until the session has read the amp's tone.
void wait_for_tone(boost::asio::io_context& context, EventReceiver& events) {
    for (;;) {
        while (auto event = events.try_receive())
            if (std::holds_alternative<session_event::ToneReported>(*event)) return;
        context.run_one();
    }
}

void LiveEditToTransportWrite(benchmark::State& state) {
    boost::asio::io_context context;
    // The loop below drives the context by hand; it must not stop for lack of work.
    const auto work = boost::asio::make_work_guard(context);
    auto timers = std::make_shared<runtime::VirtualTimerService>(context);
    auto amp = std::make_shared<InstantAmp>(bench_tone());
    SessionConfig config;
    config.param_throttle = {};  // every edit goes out, as the first of a burst does
    SessionHandle session = start_durud_session(context.get_executor(), ports_for(amp, timers), config);
    EventReceiver events = session.subscribe();
    timers->run_until_idle();  // the session subscribes to the transport when it first runs
    amp->come_online();
    wait_for_tone(context, events);

    float value = 0.0f;
    for (auto _ : state) {
        const std::size_t before = amp->writes();
        session.send(command::SendParameter{"Booster", 0, value});
        while (amp->writes() == before) context.poll_one();
        value = value > 1.0f ? 0.0f : value + 0.001f;
    }
}
BENCHMARK(LiveEditToTransportWrite)->Unit(benchmark::kMicrosecond);

void ToneUploadAgainstMandatedWaits(benchmark::State& state) {
    boost::asio::io_context context;
    // The loop below drives the context by hand; it must not stop for lack of work.
    const auto work = boost::asio::make_work_guard(context);
    auto timers = std::make_shared<runtime::SteadyTimerService>(context.get_executor());
    auto amp = std::make_shared<InstantAmp>(bench_tone());
    const SessionConfig config;
    SessionHandle session = start_durud_session(context.get_executor(), ports_for(amp, timers), config);
    EventReceiver events = session.subscribe();
    context.poll();  // the session subscribes to the transport when it first runs
    amp->come_online();
    wait_for_tone(context, events);

    const auto mandated = config.preset_switch_delay + config.finish_delay;
    std::chrono::nanoseconds total{};
    for (auto _ : state) {
        auto [reply, receiver] = runtime::OneShot<ToneSendResult>::create();
        const auto start = std::chrono::steady_clock::now();
        session.send(command::SendTone{bench_tone(), "Bench", std::move(reply)});
        while (!receiver.try_receive()) context.run_one();
        total += std::chrono::steady_clock::now() - start;
    }
    state.counters["ratio_to_mandated_waits"] =
        static_cast<double>(total.count()) / static_cast<double>(state.iterations()) / static_cast<double>(mandated.count());
}
BENCHMARK(ToneUploadAgainstMandatedWaits)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The baseline of the run: the same two waits slept on the same kind of timers with
// nothing else to do, so a loaded machine's timer lateness can be told apart from
// the session's own cost.
void MandatedWaitsAlone(benchmark::State& state) {
    boost::asio::io_context context;
    // The loop below drives the context by hand; it must not stop for lack of work.
    const auto work = boost::asio::make_work_guard(context);
    runtime::SteadyTimerService timers(context.get_executor());
    const SessionConfig config;
    const auto mandated = config.preset_switch_delay + config.finish_delay;
    std::chrono::nanoseconds total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bool done = false;
        boost::asio::co_spawn(
            context,
            [&]() -> boost::asio::awaitable<void> {
                co_await runtime::sleep_for(timers, config.preset_switch_delay);
                co_await runtime::sleep_for(timers, config.finish_delay);
                done = true;
            },
            boost::asio::detached);
        while (!done) context.run_one();
        total += std::chrono::steady_clock::now() - start;
    }
    state.counters["ratio_to_mandated_waits"] =
        static_cast<double>(total.count()) / static_cast<double>(state.iterations()) / static_cast<double>(mandated.count());
}
BENCHMARK(MandatedWaitsAlone)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
}  // namespace brindmoor::durud::bench
