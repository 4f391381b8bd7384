/*
 * Links wait in held_ until a page reads them into read_; losing the page empties read_ alone, so
 * unread links pass to the next one.
 */
#include "shell/link_inbox.hpp"

#include <iterator>

namespace brindmoor::shell {

std::vector<std::string> LinkInbox::arrive(std::vector<std::string> links) {
    // Passed straight on and not stored, so a later read omits them.
    if (page_listens_) return links;
    held_.insert(held_.end(), std::make_move_iterator(links.begin()), std::make_move_iterator(links.end()));
    return {};
}

std::vector<std::string> LinkInbox::read_by_page() {
    page_listens_ = true;
    read_.insert(read_.end(), std::make_move_iterator(held_.begin()), std::make_move_iterator(held_.end()));
    held_.clear();
    return read_;
}

void LinkInbox::follow(PageLoad step) {
    if (step != PageLoad::committed && step != PageLoad::gone) return;
    page_listens_ = false;
    read_.clear();
}

}  // namespace brindmoor::shell
