#pragma once

// Every command installed on a real runtime, with a recording amp session and a
// library in memory registered as state objects. Calls go through the shell's
// command registry as the bridge makes them.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/dispatcher.hpp"
#include "app/commands/install_commands.hpp"
#include "durud/session/session_handle.hpp"
#include "library/library_controller.hpp"
#include "library/library_fakes.hpp"
#include "runtime/runtime.hpp"
#include "shell/command_registry.hpp"
#include "shell/state_registry.hpp"

namespace brindmoor::app::commands::testing {

inline constexpr auto kAnswerDeadline = std::chrono::seconds(10);

class CommandFixture : public ::testing::Test {
  protected:
    CommandFixture() {
        Dispatcher dispatcher(registry, states, runtime.blocking());
        install_commands(dispatcher);
    }
    ~CommandFixture() override { runtime.shutdown(); }

    // Registers the recording session as `durud` and the library as `library`.
    void register_states() {
        states.manage(std::make_shared<durud::SessionHandle>(
            std::move(queue.first),
            runtime::Broadcast<durud::SessionEvent>::create(durud::kSessionEventCapacity)));
        states.manage(library);
    }

    // Starts the call; the future holds its answer.
    std::future<shell::CommandResult> start(std::string_view name, std::string args = "{}") {
        auto answer = std::make_shared<std::promise<shell::CommandResult>>();
        auto future = answer->get_future();
        const bool handled = registry.dispatch(name, std::move(args), [answer](shell::CommandResult result) {
            answer->set_value(std::move(result));
        });
        if (!handled) answer->set_value(std::unexpected(shell::unknown_command_text(name)));
        return future;
    }

    // The call's answer, waited for at most kAnswerDeadline.
    shell::CommandResult call(std::string_view name, std::string args = "{}") {
        auto future = start(name, std::move(args));
        if (future.wait_for(kAnswerDeadline) != std::future_status::ready) {
            ADD_FAILURE() << name << " did not answer";
            return std::unexpected(std::string("no answer"));
        }
        return future.get();
    }

    // The commands posted to the session so far, oldest first.
    std::vector<durud::SessionCommand> posted() {
        std::vector<durud::SessionCommand> commands;
        while (auto command = queue.second.try_receive()) commands.push_back(std::move(*command));
        return commands;
    }

    static shell::CommandResult rejected(std::string text) { return std::unexpected(std::move(text)); }

    runtime::Runtime runtime{runtime::RuntimeOptions{.worker_threads = 2, .blocking_threads = 2}};
    shell::CommandRegistry registry{runtime.executor()};
    shell::StateRegistry states;
    std::pair<durud::CommandSender, durud::CommandReceiver> queue =
        runtime::UnboundedQueue<durud::SessionCommand>::create();
    std::shared_ptr<library::testing::MemoryStore> store = std::make_shared<library::testing::MemoryStore>();
    std::shared_ptr<library::LibraryController> library =
        library::new_library_controller(store, std::make_shared<library::testing::ManualClock>(),
                                        std::make_shared<library::testing::CountingIds>());
};

}  // namespace brindmoor::app::commands::testing
