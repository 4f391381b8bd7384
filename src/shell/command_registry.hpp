#pragma once

// The application's commands by name. A command either runs on the runtime
// (the call is handed over at once and answered through a callback) or starts
// on the thread that delivers the call: then it answers before dispatch
// returns, or hands the rest of its work to the runtime. Starting on the
// delivering thread keeps calls that post to a queue in the order the page made
// them. The dispatcher registers the real commands.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brindmoor::shell {

// A command's answer: its JSON result as text ("null" when there is nothing to
// return) or the error text the page shows unchanged.
using CommandResult = std::expected<std::string, std::string>;

// A command body: takes the call's JSON arguments as text.
using CommandHandler = std::function<boost::asio::awaitable<CommandResult>(std::string args_json)>;

// The rest of a command that started on the delivering thread, run on the runtime.
using CommandContinuation = std::move_only_function<boost::asio::awaitable<CommandResult>()>;
// What the start of such a command gives: its answer, or the work still to do.
using CommandStart = std::variant<CommandResult, CommandContinuation>;
// Runs on the delivering thread; must not wait on locks held for long, the disk or the network.
using StartHandler = std::function<CommandStart(std::string_view args_json)>;

// Receives the answer (on a runtime thread, or on the delivering thread for an
// answer given at the start); it must hand it on to where it is needed.
using ReplyHandler = std::function<void(CommandResult)>;

class CommandRegistry {
  public:
    explicit CommandRegistry(boost::asio::any_io_executor runtime);

    // Adds or replaces the handler of a command that runs wholly on the runtime.
    void add(std::string name, CommandHandler handler);

    // Adds or replaces the handler of a command that starts on the delivering thread.
    void add_started(std::string name, StartHandler handler);

    bool contains(std::string_view name) const;

    // Every registered name, in no promised order.
    std::vector<std::string> names() const;

    // Runs or starts the command and returns; false when no command has that
    // name (reply is then never called). A body that throws answers a sentence
    // naming the command.
    bool dispatch(std::string_view name, std::string args_json, ReplyHandler reply) const;

  private:
    // Names are compared by length first, so a lookup only compares the bytes
    // of names as long as the one asked for.
    struct ByLengthThenBytes {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        }
    };
    using Handler = std::variant<CommandHandler, StartHandler>;

    void spawn(std::string_view name, CommandContinuation body, ReplyHandler reply) const;

    boost::asio::any_io_executor runtime_;
    mutable std::mutex mutex_;
    // Shared, so a call takes its handler without copying it (a replaced handler lives
    // on in the calls that took it).
    std::map<std::string, std::shared_ptr<const Handler>, ByLengthThenBytes> handlers_;
};

// The page's error text for a command name that nothing handles.
std::string unknown_command_text(std::string_view name);

}  // namespace brindmoor::shell
