// Builds the desktop application and runs it.

#include <unistd.h>

#include "app/app_context.hpp"
#include "app/program.hpp"
#include "shell/build_settings.hpp"

int main(int argc, char** argv) {
    using namespace brindmoor;
    app::Program program(app::build_app_context_on_large_stack(),
                         {.developer_tools = shell::build_settings::debug_build,
                          .controlled_by_automation = shell::build_settings::allow_automation});
    const int status = program.run(argc, argv);
    // Comes before stop(), which ends the threads that resume the runtime's tasks.
    program.wait_for_amp();
    program.stop();
    // execv replaces the process without running destructors, so the runtime is stopped first. It
    // returns only on failure, and then the program exits with its usual status.
    if (program.desktop().restart_requested()) execv(program.executable().c_str(), argv);
    return status;
}
