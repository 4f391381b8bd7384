#pragma once

// Core → page events: a name such as "library:status" and a JSON payload.

#include <string>
#include <string_view>

namespace brindmoor::shell {

class EventEmitter {
  public:
    virtual ~EventEmitter() = default;

    // Callable from any thread; never waits for the page. An event that cannot
    // be delivered (no window yet, or a page that may not hear the core) is dropped.
    virtual void emit(std::string_view event, std::string payload_json) = 0;
};

}  // namespace brindmoor::shell
