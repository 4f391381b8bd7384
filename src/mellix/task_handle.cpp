#include "mellix/task_handle.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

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
        // Spawning from a task of the same executor would otherwise run the body at once,
        // inside the caller's locked section.
        co_await boost::asio::post(co_await boost::asio::this_coro::executor, boost::asio::use_awaitable);
        auto task = body(CancelFlag(state->cancelled));
        co_await std::move(task);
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
