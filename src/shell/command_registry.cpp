/*
 * Maps command names to handlers and delivers each result through a reply callback. A handler is
 * either a coroutine run on runtime_, or a start function run inside dispatch() that returns an
 * answer or a continuation to run there. Exceptions from both kinds are logged and become a
 * general failure text.
 */
#include "shell/command_registry.hpp"

#include <boost/asio/co_spawn.hpp>
#include <exception>
#include <memory>

#include "durud/diag/diag.hpp"

namespace brindmoor::shell {
namespace {

std::string exception_text(const std::exception_ptr& error) {
    // An exception_ptr cannot be inspected directly, so it is rethrown to reach its message.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

CommandResult failed_unexpectedly(std::string_view command, const std::exception_ptr& error) {
    diag::diag_log("app", "command " + std::string(command) + " failed: " + exception_text(error), true);
    return std::unexpected("The command " + std::string(command) + " failed unexpectedly.");
}

}  // namespace

CommandRegistry::CommandRegistry(boost::asio::any_io_executor runtime) : runtime_(std::move(runtime)) {}

void CommandRegistry::add(std::string name, CommandHandler handler) {
    const std::lock_guard lock(mutex_);
    // Adding a name again replaces its handler; calls already under way keep the old one through
    // their shared pointer.
    handlers_.insert_or_assign(std::move(name), std::make_shared<const Handler>(std::move(handler)));
}

void CommandRegistry::add_started(std::string name, StartHandler handler) {
    const std::lock_guard lock(mutex_);
    handlers_.insert_or_assign(std::move(name), std::make_shared<const Handler>(std::move(handler)));
}

bool CommandRegistry::contains(std::string_view name) const {
    const std::lock_guard lock(mutex_);
    return handlers_.contains(name);
}

std::vector<std::string> CommandRegistry::names() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    names.reserve(handlers_.size());
    for (const auto& entry : handlers_) names.push_back(entry.first);
    return names;
}

bool CommandRegistry::dispatch(std::string_view name, std::string args_json, ReplyHandler reply) const {
    std::shared_ptr<const Handler> handler;
    {
        // The lock covers only the lookup, so a handler may itself use the registry without
        // deadlock.
        const std::lock_guard lock(mutex_);
        const auto found = handlers_.find(name);
        // On false, reply has not been called, so the caller must answer the request itself.
        if (found == handlers_.end()) return false;
        handler = found->second;
    }
    if (std::holds_alternative<CommandHandler>(*handler)) {
        // The handler object must outlive the coroutine it starts, so the task shares it.
        spawn(
            name,
            [handler = std::move(handler),
             args = std::move(args_json)]() -> boost::asio::awaitable<CommandResult> {
                const CommandHandler& task = std::get<CommandHandler>(*handler);
                co_return co_await task(args);
            },
            std::move(reply));
        return true;
    }
    CommandStart started;
    // Only the handler's call is inside the try, so an exception thrown by reply below cannot
    // cause a second reply.
    try {
        started = std::get<StartHandler>(*handler)(args_json);
    } catch (...) {
        reply(failed_unexpectedly(name, std::current_exception()));
        return true;
    }
    if (auto* answer = std::get_if<CommandResult>(&started)) {
        // An immediate answer is delivered on the calling thread, before dispatch() returns.
        reply(std::move(*answer));
    } else {
        spawn(name, std::move(std::get<CommandContinuation>(started)), std::move(reply));
    }
    return true;
}

void CommandRegistry::spawn(std::string_view name, CommandContinuation body, ReplyHandler reply) const {
    boost::asio::co_spawn(
        runtime_,
        [body = std::move(body)]() mutable -> boost::asio::awaitable<CommandResult> {
            // The closure owns body, which keeps the captures of a coroutine lambda alive until it
            // finishes.
            co_return co_await body();
        },
        [command = std::string(name), reply = std::move(reply)](std::exception_ptr error,
                                                                CommandResult result) {
            // When the coroutine throws, co_spawn passes a default-constructed result along with
            // the error, so the error must be checked first.
            reply(error ? failed_unexpectedly(command, error) : std::move(result));
        });
}

std::string unknown_command_text(std::string_view name) {
    return "Command " + std::string(name) + " not found";
}

}  // namespace brindmoor::shell
