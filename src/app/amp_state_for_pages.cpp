#include "app/amp_state_for_pages.hpp"

#include "shell/page_loads.hpp"

namespace brindmoor::app {

// The view does not keep the session: it may outlive the session's end.
void report_amp_state_to_each_page(WebKitWebView* view,
                                   const std::shared_ptr<durud::SessionHandle>& session) {
    shell::follow_page_loads(view, [session = std::weak_ptr(session)](shell::PageLoad load) {
        if (load != shell::PageLoad::committed) return;
        if (auto live = session.lock()) live->send(durud::command::ReportState{});
    });
}

}  // namespace brindmoor::app
