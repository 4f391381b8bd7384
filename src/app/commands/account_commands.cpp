// The Parrow Gate sign-in commands: the status, signing in and signing out.

#include <memory>
#include <string>

#include "app/commands/command_areas.hpp"
#include "app/commands/results.hpp"
#include "app/commands/toneharbor_state_names.hpp"

namespace brindmoor::app::commands {

// Registers the three account commands on the dispatcher. The status only reads the controller's
// current view, so it is answered immediately; signing in and out wait on the controller and run
// as tasks.
void add_account_commands(Dispatcher& dispatcher) {
    using toneharbor::AuthController;
    using Auth = std::shared_ptr<AuthController>;

    dispatcher.immediate<AuthController>("pg_status", [](Arguments&, Auth auth) -> shell::CommandResult {
        return toneharbor::write_auth_status(auth->auth_status_view());
    });
    // The password goes to the account service only: never logged, never kept.
    dispatcher.task<AuthController>("pg_log_in",
                                    [](Arguments args, Auth auth) -> boost::asio::awaitable<shell::CommandResult> {
                                        // Task handlers take the arguments by value, since the
                                        // coroutine may resume after the call that started it has
                                        // returned; the immediate handler can use a reference.
                                        std::string email = args.text("email");
                                        std::string password = args.text("password");
                                        // The awaited outcome of the sign-in becomes the command's
                                        // answer through flag_result.
                                        co_return flag_result(
                                            co_await auth->sign_in(std::move(email), std::move(password)));
                                    });
    dispatcher.task<AuthController>("pg_log_out",
                                    [](Arguments, Auth auth) -> boost::asio::awaitable<shell::CommandResult> {
                                        // The null answer is given only after the sign-out has
                                        // completed.
                                        co_await auth->sign_out();
                                        co_return null_result();
                                    });
}

}  // namespace brindmoor::app::commands
