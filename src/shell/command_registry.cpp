#include "shell/command_registry.hpp"

#include <boost/asio/co_spawn.hpp>
#include <exception>
#include <memory>

#include "durud/diag/diag.hpp"

namespace brindmoor::shell {
namespace {

std::string exception_text(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

CommandRegistry::CommandRegistry(boost::asio::any_io_executor runtime) : runtime_(std::move(runtime)) {}

void CommandRegistry::add(std::string name, CommandHandler handler) {
    const std::lock_guard lock(mutex_);
    handlers_.insert_or_assign(std::move(name), std::move(handler));
}

bool CommandRegistry::contains(std::string_view name) const {
    const std::lock_guard lock(mutex_);
    return handlers_.contains(name);
}

bool CommandRegistry::dispatch(std::string_view name, std::string args_json, ReplyHandler reply) const {
    CommandHandler handler;
    {
        const std::lock_guard lock(mutex_);
        const auto found = handlers_.find(name);
        if (found == handlers_.end()) return false;
        handler = found->second;
    }
    // The handler object must outlive the coroutine it starts, so the task owns it.
    auto body = [handler = std::move(handler),
                 args = std::move(args_json)]() -> boost::asio::awaitable<CommandResult> {
        co_return co_await handler(args);
    };
    boost::asio::co_spawn(
        runtime_, std::move(body),
        [command = std::string(name), reply = std::move(reply)](std::exception_ptr error,
                                                                CommandResult result) {
            if (error) {
                diag::diag_log("app", "command " + command + " failed: " + exception_text(error), true);
                reply(std::unexpected("The command " + command + " failed unexpectedly."));
                return;
            }
            reply(std::move(result));
        });
    return true;
}

std::string unknown_command_text(std::string_view name) {
    return "Command " + std::string(name) + " not found.";
}

}  // namespace brindmoor::shell
