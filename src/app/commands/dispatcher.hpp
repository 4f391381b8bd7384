#pragma once

// The command dispatcher: binds a body to each row of the command table on the
// shell's CommandRegistry. Before a body runs, the dispatcher takes the row's
// state objects from the state registry and reads the row's arguments, each in
// the row's order; the first that fails rejects the call and the body never runs.
//
// Adding a command area: write one file with `void add_<area>_commands(Dispatcher&)`,
// register each body with the form its row's mode asks for, and call it from
// install_commands. The state types a body takes are named, in the row's order, as
// template arguments; each needs a StateName (state_names.hpp).
//
//   dispatcher.immediate<durud::SessionHandle>("durud_connect",
//       [](Arguments& args, std::shared_ptr<durud::SessionHandle> session) { ...; return null_result(); });
//   dispatcher.task<library::LibraryController>("library_rename_tone",
//       [&pool](Arguments args, std::shared_ptr<library::LibraryController> library)
//           -> boost::asio::awaitable<shell::CommandResult> { ... });
//
// A task body takes everything by value: it runs as a coroutine after the call returned.

#include <array>
#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <expected>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "app/commands/arguments.hpp"
#include "app/commands/command_table.hpp"
#include "runtime/blocking_pool.hpp"
#include "shell/command_registry.hpp"
#include "shell/state_registry.hpp"

namespace brindmoor::app::commands {

// The name under which a state object type appears in the command table.
template <class T>
struct StateName;

// "The command {command} needs {state}, which is not ready yet."
std::string missing_state_text(std::string_view command, std::string_view state);

// Registers bodies; it may be dropped once they are registered. The registry, the
// state registry and the pool must outlive every call.
class Dispatcher {
  public:
    Dispatcher(shell::CommandRegistry& registry, const shell::StateRegistry& states,
               runtime::BlockingPool& pool)
        : registry_(registry), states_(states), pool_(pool) {}

    // The pool on which library jobs run.
    runtime::BlockingPool& blocking_pool() const { return pool_; }

    // A row of mode immediate: body(Arguments&, std::shared_ptr<States>...) -> CommandResult,
    // run on the delivering thread.
    template <class... States, class Body>
    void immediate(std::string_view name, Body body) {
        add_started<States...>(name, Mode::immediate, std::move(body));
    }

    // A row of mode task: body(Arguments, std::shared_ptr<States>...) -> awaitable<CommandResult>,
    // run on the runtime from the state lookup on.
    template <class... States, class Body>
    void task(std::string_view name, Body body) {
        const CommandRow& row = row_for(name, Mode::task, {StateName<States>::value...});
        registry_.add(std::string(name),
                      [&registry = states_, &row, body = std::move(body)](
                          std::string args) -> boost::asio::awaitable<shell::CommandResult> {
                          auto prepared =
                              prepare<States...>(registry, row, args, [](Arguments& read, auto... states) {
                                  return std::tuple(std::move(read), std::move(states)...);
                              });
                          if (!prepared) co_return std::unexpected(std::move(prepared.error()));
                          co_return co_await std::apply(
                              [&](auto&... parts) { return body(std::move(parts)...); }, *prepared);
                      });
    }

    // A row of mode task whose start must keep the page's call order (it posts to a
    // queue): the states are taken, the arguments read and body(Arguments&,
    // std::shared_ptr<States>...) -> CommandStart runs on the delivering thread; it
    // answers at once or hands back the continuation that finishes the call on the runtime.
    template <class... States, class Body>
    void task_started_in_order(std::string_view name, Body body) {
        add_started<States...>(name, Mode::task, std::move(body));
    }

  private:
    // Registers a body that runs on the delivering thread once the states and arguments are taken.
    template <class... States, class Body>
    void add_started(std::string_view name, Mode mode, Body body) {
        const CommandRow& row = row_for(name, mode, {StateName<States>::value...});
        registry_.add_started(
            std::string(name), [&registry = states_, &row, body = std::move(body)](std::string_view args) {
                return started(prepare<States...>(registry, row, args, [&](Arguments& read, auto... states) {
                    return body(read, std::move(states)...);
                }));
            });
    }

    // The row named `name`; a registration that does not match the table is a
    // programming error and throws std::logic_error.
    static const CommandRow& row_for(std::string_view name, Mode mode,
                                     std::initializer_list<std::string_view> states);

    // Takes the states and reads the arguments, then calls run(Arguments&, shared_ptr<States>...).
    template <class... States, class Run>
    static auto prepare(const shell::StateRegistry& registry, const CommandRow& row, std::string_view args,
                        Run&& run)
        -> std::expected<std::invoke_result_t<Run, Arguments&, std::shared_ptr<States>...>, std::string> {
        std::tuple<std::shared_ptr<States>...> states{registry.try_get<States>()...};
        const std::array<bool, sizeof...(States)> present = std::apply(
            [](const auto&... state) { return std::array<bool, sizeof...(States)>{bool(state)...}; }, states);
        for (std::size_t i = 0; i < present.size(); ++i) {
            if (!present[i]) return std::unexpected(missing_state_text(row.name, row.states[i]));
        }
        auto arguments = read_arguments(row, args);
        if (!arguments) return std::unexpected(std::move(arguments.error()));
        return std::apply([&](auto&... state) { return run(*arguments, state...); }, states);
    }

    template <class T>
    static shell::CommandStart started(std::expected<T, std::string> prepared) {
        if (!prepared) return shell::CommandResult(std::unexpected(std::move(prepared.error())));
        return shell::CommandStart(std::move(*prepared));
    }

    shell::CommandRegistry& registry_;
    const shell::StateRegistry& states_;
    runtime::BlockingPool& pool_;
};

}  // namespace brindmoor::app::commands
