#include "shell/link_inbox.hpp"

#include <iterator>

namespace brindmoor::shell {

std::vector<std::string> LinkInbox::arrive(std::vector<std::string> links) {
    if (page_listens_) return links;
    held_.insert(held_.end(), std::make_move_iterator(links.begin()), std::make_move_iterator(links.end()));
    return {};
}

std::vector<std::string> LinkInbox::read_by_page() {
    page_listens_ = true;
    return held_;
}

}  // namespace brindmoor::shell
