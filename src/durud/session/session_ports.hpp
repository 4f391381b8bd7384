#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "core/id_generator.hpp"
#include "core/saved_amp_store.hpp"
#include "durud/codec/profiles.hpp"
#include "durud/diag/diag.hpp"
#include "durud/transport/amp_transport.hpp"
#include "runtime/timer.hpp"

namespace brindmoor::durud {

// What the session is built on: the link, the saved amp, time, fresh ids and the log.
struct SessionPorts {
    std::shared_ptr<AmpTransport> transport;
    std::shared_ptr<core::SavedAmpStore> saved_amps;
    std::shared_ptr<runtime::TimerService> timers;
    std::shared_ptr<core::IdGenerator> ids;
    diag::DiagLog* log = &diag::process_log();
    bool ble_debug = diag::ble_debug_enabled();
    // The profile installed when a link to an amp of that model is ready.
    std::function<std::unique_ptr<AmpProfile>(AmpModel)> profiles = profile_for;
    // Seeds the fair choice between the session's inputs.
    std::uint32_t input_seed = std::random_device{}();
};

}  // namespace brindmoor::durud
