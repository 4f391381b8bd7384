#pragma once

// The connections one server holds open, so that no number of clients can use up the
// process's file descriptors. The page needs a handful; beyond the limit, the
// connection that has waited longest for a request makes room for the new one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace brindmoor::adapters {

class ConnectionSlots {
  public:
    using SlotId = std::uint64_t;
    // Closes a connection that must make room; its slot is already free by then.
    using Close = std::function<void()>;

    explicit ConnectionSlots(std::size_t limit) : limit_(limit) {}
    ConnectionSlots(const ConnectionSlots&) = delete;
    ConnectionSlots& operator=(const ConnectionSlots&) = delete;

    // A slot for a new connection, idle until marked busy. At the limit the connection
    // that has been idle longest is closed first; none when every connection is busy
    // (the new one is then refused).
    std::optional<SlotId> admit(Close close);

    // Idle: waiting for a request. Busy: reading a request's rest or answering it.
    void mark_idle(SlotId id);
    void mark_busy(SlotId id);

    // Frees the slot of a connection that ended; one closed to make room is freed already.
    void release(SlotId id);

    std::size_t open() const { return slots_.size(); }

  private:
    struct Slot {
        SlotId id;
        Close close;
        // When the connection last became idle, in mark_idle calls; none while busy.
        std::optional<std::uint64_t> idle_since;
    };
    Slot* find(SlotId id);

    std::size_t limit_;
    std::vector<Slot> slots_;
    SlotId next_id_ = 0;
    std::uint64_t idle_clock_ = 0;
};

}  // namespace brindmoor::adapters
