#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace brindmoor::durud {

// One live-edited parameter: the effect as named by the edit and the parameter index.
struct ParamKey {
    std::string dsp_id;
    std::uint64_t index = 0;
    bool operator==(const ParamKey&) const = default;
};

struct ParamKeyHash {
    std::size_t operator()(const ParamKey& key) const noexcept {
        return std::hash<std::string>{}(key.dsp_id) ^ (std::hash<std::uint64_t>{}(key.index) * 0x9E3779B97F4A7C15ull);
    }
};

namespace timer {
// Sub-steps of an upload: each is a timer of its own.
enum class UploadStep : std::uint8_t { AckWait = 0, PresetSwitch = 1, Finish = 2, Stall = 3 };

struct UploaderStep {
    UploadStep step = UploadStep::AckWait;
    bool operator==(const UploaderStep&) const = default;
};
struct ParamFlush {
    ParamKey key;
    bool operator==(const ParamFlush&) const = default;
};
struct VerificationDue {
    bool operator==(const VerificationDue&) const = default;
};
struct RefreshDue {
    bool operator==(const RefreshDue&) const = default;
};
struct RefreshWatchdog {
    bool operator==(const RefreshWatchdog&) const = default;
};
struct DeferredDispatch {
    bool operator==(const DeferredDispatch&) const = default;
};
struct QueuedToneTimeout {
    bool operator==(const QueuedToneTimeout&) const = default;
};
struct AutoReconnect {
    bool operator==(const AutoReconnect&) const = default;
};
struct WatchdogTick {
    bool operator==(const WatchdogTick&) const = default;
};
}  // namespace timer

// The key of a keyed one-shot session timer; equal keys are the same timer.
using SessionTimer =
    std::variant<timer::UploaderStep, timer::ParamFlush, timer::VerificationDue, timer::RefreshDue,
                 timer::RefreshWatchdog, timer::DeferredDispatch, timer::QueuedToneTimeout, timer::AutoReconnect,
                 timer::WatchdogTick>;

struct SessionTimerHash {
    std::size_t operator()(const SessionTimer& key) const noexcept {
        std::size_t payload = 0;
        if (const auto* step = std::get_if<timer::UploaderStep>(&key)) payload = static_cast<std::size_t>(step->step);
        if (const auto* flush = std::get_if<timer::ParamFlush>(&key)) payload = ParamKeyHash{}(flush->key);
        return payload * 31 + key.index();
    }
};

}  // namespace brindmoor::durud
