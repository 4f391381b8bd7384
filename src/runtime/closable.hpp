#pragma once

// A component with a thread of its own that resumes runtime tasks: an HTTP client's
// transfer thread, the D-Bus connection's thread. Such a thread must end before the
// tasks' executor does, so the runtime closes it on shutdown.

namespace brindmoor::runtime {

class Closable {
  public:
    virtual ~Closable() = default;

    // Ends the component's thread and waits for it; what it still had under way fails
    // or is dropped. Idempotent; safe from any thread but the component's own.
    virtual void close() = 0;
};

}  // namespace brindmoor::runtime
