#pragma once

// A component whose calls wait on a service outside the program (the keychain's D-Bus
// calls) on the runtime's own threads. A service may never answer, so the runtime
// interrupts such a component on shutdown before it joins those threads.

namespace brindmoor::runtime {

class Interruptible {
  public:
    virtual ~Interruptible() = default;

    // Ends the waits under way and makes later calls give up at once; what they would
    // have done is not done. Never waits; idempotent; safe from any thread.
    virtual void interrupt() = 0;
};

}  // namespace brindmoor::runtime
