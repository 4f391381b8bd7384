#pragma once

// The program's links on their way to the page. A page that is still loading
// hears no event, so every link is held until the page reads its links; from
// then on new links go out as events. A page that replaces it starts listening
// again from nothing: what the page before it read is not handed out twice.

#include <string>
#include <vector>

#include "shell/page_load.hpp"

namespace brindmoor::shell {

class LinkInbox {
  public:
    // Links that reached the program: answers those to send to the page now;
    // none while the page has not read its links yet (they are held for it).
    std::vector<std::string> arrive(std::vector<std::string> links);

    // The page reads its links: the start's links and every link held so far,
    // the same again when this page asks once more. From now on the page listens.
    std::vector<std::string> read_by_page();

    // A step in the life of the page. Only a page that is gone stops listening:
    // one replaced by a committed load, or one whose process ended. A load that
    // has only started, or fails before it commits, leaves the page that runs
    // listening, and a read that page answers before the commit is its own.
    void follow(PageLoad step);

  private:
    std::vector<std::string> held_;
    std::vector<std::string> read_;
    bool page_listens_ = false;
};

}  // namespace brindmoor::shell
