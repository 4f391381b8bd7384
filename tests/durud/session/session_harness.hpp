/*
 * Wires a session to fakes and lets a test step it by hand. A test may first save an amp or
 * replace the profile factory, then calls start(), which hands the ports to the session and
 * subscribes to its events. After that send() and emit() feed input and run the loop until idle,
 * while advance() moves virtual time so that timers fire. Results are read back as events, log
 * lines or decoded writes; take_events() and take_log() consume what they return, whereas
 * log_lines() and sent_messages() can be repeated.
 */
#pragma once

// A session running on a test loop in virtual time against a fake transport, with
// an in-memory saved amp, counted ids and a private diagnostic log.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/id_generator.hpp"
#include "core/preferences.hpp"
#include "core/saved_amp_store.hpp"
#include "durud/codec/decoder.hpp"
#include "durud/diag/diag_log.hpp"
#include "durud/session/start_session.hpp"
#include "support/amp/fake_transport.hpp"
#include "support/runtime/test_loop.hpp"

namespace brindmoor::durud::testing {

using namespace std::chrono_literals;

class MemoryPreferences final : public core::Preferences {
public:
    // A key that was never set gives nullopt, which differs from a key stored with an empty value.
    std::optional<std::string> get(std::string_view key) const override {
        const auto found = values_.find(std::string(key));
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }
    void set(std::string_view key, std::string_view value) override { values_[std::string(key)] = std::string(value); }
    void remove(std::string_view key) override { values_.erase(std::string(key)); }

private:
    std::map<std::string, std::string> values_;
};

class CountingIds final : public core::IdGenerator {
public:
    std::string new_id() override {
        char text[40];
        // The text is 36 characters plus the terminator and fits the buffer of 40. Counting starts
        // at 1, so the first id ends in 000000000001 and every run yields the same ids.
        std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", ++count_);
        return text;
    }

private:
    int count_ = 0;
};

class SessionHarness {
public:
    SessionHarness()
        : log_([] { return std::chrono::system_clock::time_point{}; }, [](std::string_view) {}),
          transport(std::make_shared<FakeTransport>(loop.timers())),
          preferences(std::make_shared<MemoryPreferences>()),
          saved_amps(std::make_shared<core::SavedAmpStore>(preferences)) {}

    // Call before start() if the session is to find the amp when it begins.
    void save_amp(const std::string& id, const std::string& name) {
        preferences->set(core::SavedAmpStore::id_key, id);
        preferences->set(core::SavedAmpStore::name_key, name);
    }

    // Ports are filled from the public members at this moment, so a later change to profiles has
    // no effect on the running session.
    void start(const SessionConfig& config = {}, std::uint32_t seed = 7) {
        SessionPorts ports;
        ports.transport = transport;
        ports.saved_amps = saved_amps;
        // Aliases an empty shared_ptr, giving a pointer that owns nothing: the timers belong to
        // the loop and must not be deleted through it.
        ports.timers = std::shared_ptr<runtime::TimerService>(std::shared_ptr<void>{}, &loop.timers());
        ports.ids = std::make_shared<CountingIds>();
        ports.log = &log_;
        ports.ble_debug = false;
        ports.input_seed = seed;
        ports.profiles = profiles;
        handle.emplace(start_durud_session(loop.executor(), std::move(ports), config));
        // Subscribes before the loop first runs, so events published at startup, such as
        // WaitingForAmp, are not missed.
        events_.emplace(handle->subscribe());
        loop.run_until_idle();
    }

    // Handles the command completely before returning. To let several commands pile up, call
    // handle->send() directly and run() afterwards.
    void send(SessionCommand command) {
        handle->send(std::move(command));
        loop.run_until_idle();
    }

    void emit(TransportEvent event) {
        transport->emit(std::move(event));
        loop.run_until_idle();
    }

    void advance(runtime::Duration by) { loop.advance(by); }
    void run() { loop.run_until_idle(); }
    runtime::TimePoint now() const { return const_cast<runtime::testing::TestLoop&>(loop).timers().now(); }

    // The events published since the last call.
    std::vector<SessionEvent> take_events() {
        // Stops at the first receive that yields no event, whether the channel is empty or closed.
        std::vector<SessionEvent> taken;
        while (auto event = events_->try_receive()) taken.push_back(std::move(*event));
        return taken;
    }

    // Log lines as "[tag] message", all of them.
    std::vector<std::string> log_lines() const {
        std::vector<std::string> lines;
        const std::string text = log_.snapshot();
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            // The prefix is 12 characters of time and one space, hence 13. The split relies on
            // every line, the last one included, ending in a newline.
            lines.push_back(text.substr(start + 13, end - start - 13));  // drop "HH:MM:SS.mmm "
            start = end + 1;
        }
        return lines;
    }

    // Log lines written since the last call.
    std::vector<std::string> take_log() {
        auto lines = log_lines();
        // Skips as many lines as the previous call had seen, which holds as long as the log only
        // grows.
        std::vector<std::string> fresh(lines.begin() + static_cast<std::ptrdiff_t>(seen_lines_), lines.end());
        seen_lines_ = lines.size();
        return fresh;
    }

    // Every message written so far, decoded (a preset upload as one joined message).
    std::vector<DecodedMessage> sent_messages() const {
        // A fresh decoder replays all recorded writes on each call, so the result reaches back to
        // the last clear_writes() on the transport.
        FrameDecoder decoder;
        std::vector<DecodedMessage> messages;
        for (const auto& write : transport->writes()) {
            decoder.feed(write.block);
            while (auto message = decoder.take_message()) messages.push_back(std::move(*message));
        }
        return messages;
    }

    // Declared first and so destroyed last, after the transport that was built on its timers.
    runtime::testing::TestLoop loop;
    std::function<std::unique_ptr<AmpProfile>(AmpModel)> profiles = profile_for;

private:
    diag::DiagLog log_;
    std::size_t seen_lines_ = 0;

public:
    std::shared_ptr<FakeTransport> transport;
    // Must stay ahead of saved_amps, whose constructor takes it; members are initialised in
    // declaration order.
    std::shared_ptr<MemoryPreferences> preferences;
    std::shared_ptr<core::SavedAmpStore> saved_amps;
    std::optional<SessionHandle> handle;

private:
    std::optional<EventReceiver> events_;
};

}  // namespace brindmoor::durud::testing
