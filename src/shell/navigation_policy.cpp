/*
 * Decides by origin first, then by click and scheme, and refuses the rest.
 */
#include "shell/navigation_policy.hpp"

#include "shell/opener_scope.hpp"

namespace brindmoor::shell {

NavigationVerdict decide_navigation(const NavigationRequest& request, const PermissionGate& gate) {
    if (!request.new_window && gate.origin_admitted(request.url)) return NavigationVerdict::load;
    // Also reached by new-window requests for admitted origins: a clicked https link there opens
    // outside.
    if (request.clicked_by_user && check_openable(request.url)) return NavigationVerdict::open_externally;
    return NavigationVerdict::refuse;
}

}  // namespace brindmoor::shell
