// ui_log: the page's own lines in the diagnostic log, under "ui:" and its tag.

#include "app/commands/command_areas.hpp"
#include "app/commands/results.hpp"
#include "durud/diag/diag.hpp"
#include "durud/diag/line_format.hpp"

namespace brindmoor::app::commands {
namespace {

// A tag longer than this is cut, so the page cannot make a component name of any size.
constexpr std::size_t kTagByteLimit = 64;

}  // namespace

std::string ui_log_component(std::string_view tag) {
    return "ui:" + diag::cap_text(tag, kTagByteLimit);
}

void add_log_commands(Dispatcher& dispatcher) {
    // The message is capped like every log message, so one call cannot pin megabytes
    // in each of the log's memory lines.
    dispatcher.task<>("ui_log", [](Arguments args) -> boost::asio::awaitable<shell::CommandResult> {
        diag::diag_log(ui_log_component(args.text("tag")),
                       diag::cap_text(args.text("message"), diag::kMessageByteLimit), true);
        co_return null_result();
    });
}

}  // namespace brindmoor::app::commands
