#pragma once

#include <expected>
#include <optional>
#include <string>

#include "library/library_document.hpp"

namespace brindmoor::library {

// Where the library is kept between runs. Both operations block the calling thread.
class LibraryStore {
  public:
    virtual ~LibraryStore() = default;

    // The stored library; an empty one when nothing usable is stored. Never fails.
    virtual LibraryDocument load_library_document() = 0;

    // Stores the whole library; on failure the error text for the user, and whatever
    // was stored before is still in place.
    virtual std::expected<void, std::string> save_library_document(const LibraryDocument& document) = 0;

    // What the user must be told about the last load (a file that could not be read, or
    // one that was moved out of the way), or none when it went as expected.
    virtual std::optional<std::string> load_notice() const { return std::nullopt; }
};

}  // namespace brindmoor::library
