#pragma once

// The application's commands by name. A call is handed to the runtime at once
// and answered through a callback, so the thread that receives it (the GTK main
// thread) never waits on core work. The dispatcher registers the real commands.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <expected>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace brindmoor::shell {

// A command's answer: its JSON result as text ("null" when there is nothing to
// return) or the error text the page shows unchanged.
using CommandResult = std::expected<std::string, std::string>;

// A command body: takes the call's JSON argument object as text.
using CommandHandler = std::function<boost::asio::awaitable<CommandResult>(std::string args_json)>;

// Receives the answer on a runtime thread; it must hand it on to where it is needed.
using ReplyHandler = std::function<void(CommandResult)>;

class CommandRegistry {
  public:
    explicit CommandRegistry(boost::asio::any_io_executor runtime);

    // Adds or replaces the handler of a command.
    void add(std::string name, CommandHandler handler);

    bool contains(std::string_view name) const;

    // Starts the command's body on the runtime and returns at once; false when
    // no command has that name (reply is then never called). A body that throws
    // answers a sentence naming the command.
    bool dispatch(std::string_view name, std::string args_json, ReplyHandler reply) const;

  private:
    boost::asio::any_io_executor runtime_;
    mutable std::mutex mutex_;
    std::map<std::string, CommandHandler, std::less<>> handlers_;
};

// The page's error text for a command name that nothing handles.
std::string unknown_command_text(std::string_view name);

}  // namespace brindmoor::shell
