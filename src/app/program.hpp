#pragma once

// The program as one object, whose members are built in the order they depend on each
// other and torn down in the reverse: the runtime first of all, so it outlives
// everything its tasks refer to. Ending it stops the runtime (and every thread that
// resumes its tasks) before anything else goes.

#include <filesystem>
#include <functional>
#include <memory>

#include "adapters/http/curl_http_client.hpp"
#include "app/amp_exit.hpp"
#include "app/app_context.hpp"
#include "app/commands/dispatcher.hpp"
#include "app/setup.hpp"
#include "core/service_token_provider.hpp"
#include "runtime/runtime.hpp"
#include "shell/command_registry.hpp"
#include "shell/desktop_app.hpp"

namespace brindmoor::app {

class Program {
  public:
    Program(AppContext context, shell::WebViewOptions view_options);
    // stop(), before any member goes.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Runs the shell until the program is asked to exit and answers its exit status. As the
    // exit begins, the amp is told to disconnect and the front end's port is let go.
    // `after_setup` runs on the main thread once set-up has succeeded.
    int run(int argc, char** argv, std::function<void(shell::DesktopApp&)> after_setup = {});

    // After run: waits (boundedly) for the amp to let go.
    void wait_for_amp() const;

    // Stops the runtime and closes every thread that can resume its tasks. Idempotent.
    void stop();

    shell::DesktopApp& desktop() { return desktop_; }
    // The program file as it was at start: what a restart starts.
    const std::filesystem::path& executable() const { return executable_; }

  private:
    AppContext context_;
    const std::filesystem::path executable_;
    runtime::Runtime runtime_;
    std::shared_ptr<adapters::CurlHttpClient> sharing_client_;
    std::shared_ptr<adapters::CurlHttpClient> update_client_;
    shell::CommandRegistry commands_;
    shell::DesktopApp desktop_;
    commands::Dispatcher dispatcher_;
    std::shared_ptr<core::ServiceTokenProvider> service_tokens_;
    AmpExit amp_exit_;
    // Frees the front end's port as the exit begins.
    std::function<void()> stop_serving_;
    SetupContext setup_context_;
};

}  // namespace brindmoor::app
