#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "library/user_tone.hpp"

namespace brindmoor::library {

// The tones of a library in storage order. A listed tone is never changed: a change puts
// a changed copy in its place. So copying a list (the rollback copy of a change, the
// published status, what the file store keeps of its last save) copies references only,
// and no copy ever sees a later change.
class ToneList {
  public:
    using Shared = std::shared_ptr<const UserTone>;

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = UserTone;
        using difference_type = std::ptrdiff_t;
        using pointer = const UserTone*;
        using reference = const UserTone&;

        const_iterator() = default;
        explicit const_iterator(std::vector<Shared>::const_iterator at) : at_(at) {}
        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(at_++); }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

      private:
        std::vector<Shared>::const_iterator at_;
    };
    using value_type = UserTone;
    using iterator = const_iterator;

    ToneList() = default;
    ToneList(std::initializer_list<UserTone> tones);

    bool empty() const { return tones_.empty(); }
    std::size_t size() const { return tones_.size(); }
    const UserTone& operator[](std::size_t index) const { return *tones_[index]; }
    const UserTone& front() const { return *tones_.front(); }
    const UserTone& back() const { return *tones_.back(); }
    const_iterator begin() const { return const_iterator(tones_.begin()); }
    const_iterator end() const { return const_iterator(tones_.end()); }
    // The listed tones as shared, for keeping one beyond later changes of the list.
    const std::vector<Shared>& shared() const { return tones_; }

    void reserve(std::size_t count) { tones_.reserve(count); }
    void push_back(UserTone tone);
    void push_back(Shared tone);
    // The tone at `index`, to be changed right away (before the list is next copied or
    // saved): a copy takes its place first, so copies of the list keep the tone as it was.
    UserTone& edit(std::size_t index);
    // Changes every tone `pick` chooses with `change`, each through `edit`.
    template <class Pick, class Change>
    void edit_each(Pick pick, Change change) {
        for (std::size_t index = 0; index < tones_.size(); ++index) {
            if (pick(*tones_[index])) change(edit(index));
        }
    }
    // Removes the tones `remove` picks; answers how many went.
    template <class Predicate>
    std::size_t erase_if(Predicate remove) {
        return std::erase_if(tones_, [&](const Shared& tone) { return remove(*tone); });
    }

    // Equal when the tones are equal, one by one.
    friend bool operator==(const ToneList& a, const ToneList& b);

  private:
    std::vector<Shared> tones_;
};

}  // namespace brindmoor::library
