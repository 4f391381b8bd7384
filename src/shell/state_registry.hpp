#pragma once

// The shared state objects that command bodies take by type. Each object is
// registered once and held for the life of the process. Safe from any thread.

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace brindmoor::shell {

class StateRegistry {
  public:
    // Registers the object under its type; false (and nothing changes) when an
    // object of that type is already registered.
    template <class T>
    bool manage(std::shared_ptr<T> object) {
        const std::lock_guard lock(mutex_);
        return objects_.try_emplace(std::type_index(typeid(T)), std::move(object)).second;
    }

    // The object registered under that type, or null when none is.
    template <class T>
    std::shared_ptr<T> try_get() const {
        const std::lock_guard lock(mutex_);
        const auto found = objects_.find(std::type_index(typeid(T)));
        if (found == objects_.end()) return nullptr;
        return std::static_pointer_cast<T>(found->second);
    }

  private:
    mutable std::mutex mutex_;
    std::map<std::type_index, std::shared_ptr<void>> objects_;
};

}  // namespace brindmoor::shell
