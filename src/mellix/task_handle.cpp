#include "mellix/task_handle.hpp"

#include "runtime/spawn.hpp"

namespace brindmoor::mellix {

TaskHandle TaskHandle::spawn(const boost::asio::any_io_executor& executor, std::string name, Body body) {
    auto state = std::make_shared<State>();
    runtime::spawn(executor, std::move(name), [state, body = std::move(body)]() -> boost::asio::awaitable<void> {
        // Marks the end also when the body throws or the runtime drops the task.
        struct MarkFinished {
            State& state;
            ~MarkFinished() { state.finished.send(true); }
        } mark{*state};
        co_await body(CancelFlag(state->cancelled));
    });
    return TaskHandle(std::move(state));
}

boost::asio::awaitable<void> TaskHandle::wait_finished() const {
    auto changes = state_->finished.subscribe();
    while (!changes.snapshot()) {
        if (!co_await changes.changed()) co_return;
    }
}

}  // namespace brindmoor::mellix
