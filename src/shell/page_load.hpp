#pragma once

// The steps in the life of the page a web view shows. A load replaces the page
// only once it commits: until then the page before it runs on and listens, and a
// load that fails before it commits leaves that page in place.

namespace brindmoor::shell {

enum class PageLoad {
    started,    // a new page is on its way; the page before it still runs
    committed,  // the new page replaced the one before it, which hears nothing any more
    finished,   // the load ended; the new page's scripts may not have run yet
    gone,       // the process that ran the page ended: nothing listens until a new page loads
};

}  // namespace brindmoor::shell
