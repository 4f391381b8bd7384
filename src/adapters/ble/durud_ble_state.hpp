#pragma once

// The shared state of the Bluetooth LE transport: what is known about nearby amps
// and where the one link stands. Guarded by one mutex that is only held for short
// reads and writes, never across a platform call, a wait, a log line or a send.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "adapters/ble/ble_central.hpp"

namespace brindmoor::adapters {

// An established link: the amp it goes to and where its writes go.
struct BleLink {
    std::string device_id;
    std::shared_ptr<BlePeripheral> peripheral;
    BleCharacteristic write_characteristic;
};

struct DurudBleState {
    // Every peripheral recognised as a Durud amp (or added by connect_saved), until
    // the platform forgets the device.
    std::unordered_map<std::string, std::shared_ptr<BlePeripheral>> session_cache;
    // The last non-blank advertised name of each recognised amp, trimmed.
    std::unordered_map<std::string, std::string> known_names;
    std::optional<std::string> pending_target;
    std::optional<std::string> pending_name;
    std::optional<BleLink> link;
    // Raised each time a link is stored, so a notification pump recognises its own link.
    std::uint64_t link_generation = 0;
    bool scanning = false;
    bool disconnect_requested = false;
    bool setup_in_progress = false;
};

// Forgets the amp being connected and the link: pending target and name, the
// set-up flag and the link.
void reset_connection_state(DurudBleState& state);

// Forgets the set-up and the link of the amp `id`; the pending target and name go
// only when they are that amp's, so a connect to another amp keeps its target.
void forget_connection_to(DurudBleState& state, const std::string& id);

// The state with its lock, shared by the transport and its notification pumps.
class SharedBleState {
public:
    // Runs `change` on the state under the lock and returns what it returns.
    template <typename Change>
    auto with(Change&& change) {
        std::lock_guard lock(mutex_);
        return std::forward<Change>(change)(state_);
    }

private:
    std::mutex mutex_;
    DurudBleState state_;
};

}  // namespace brindmoor::adapters
