#pragma once

// How often the window loads its page again after the page's web process ended: a
// few times within a while, then no more, so a page that takes its process down
// each time it loads does not reload without end.

#include <chrono>
#include <cstddef>
#include <deque>

namespace brindmoor::shell {

class ReloadBudget {
  public:
    using Clock = std::chrono::steady_clock;

    // At most `reloads` reloads within any stretch of `window`.
    ReloadBudget(std::size_t reloads, Clock::duration window);

    // The web process ended at `now`: whether to load the page again. A reload
    // allowed counts against the budget.
    bool allow_reload(Clock::time_point now);

  private:
    std::size_t reloads_;
    Clock::duration window_;
    std::deque<Clock::time_point> recent_;  // the reloads within the window, oldest first
};

}  // namespace brindmoor::shell
