#pragma once

// The program's links on their way to the page. A page that is still loading
// hears no event, so every link is held until the page first reads its links;
// from then on new links go out as events.

#include <string>
#include <vector>

namespace brindmoor::shell {

class LinkInbox {
  public:
    // Links that reached the program: answers those to send to the page now;
    // none while the page has not read its links yet (they are held for it).
    std::vector<std::string> arrive(std::vector<std::string> links);

    // The page reads its links: the start's links and every link held so far.
    // From now on the page listens.
    std::vector<std::string> read_by_page();

  private:
    std::vector<std::string> held_;
    bool page_listens_ = false;
};

}  // namespace brindmoor::shell
