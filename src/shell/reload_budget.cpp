/*
 * Limits reloads by remembering when the recent ones were allowed.
 */
#include "shell/reload_budget.hpp"

namespace brindmoor::shell {

ReloadBudget::ReloadBudget(std::size_t reloads, Clock::duration window)
    : reloads_(reloads), window_(window) {}

bool ReloadBudget::allow_reload(Clock::time_point now) {
    while (!recent_.empty() && now - recent_.front() >= window_) recent_.pop_front();
    // Refusals are not recorded, so asking again does not prolong the wait.
    if (recent_.size() >= reloads_) return false;
    recent_.push_back(now);
    return true;
}

}  // namespace brindmoor::shell
