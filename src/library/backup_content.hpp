#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library/library_controller.hpp"
#include "library/transfer_document.hpp"
#include "library/transfer_text_writer.hpp"

namespace brindmoor::library {

// What a backup takes of the library: the tones and categories, copied under the
// library lock (the tones by reference, as a listed tone never changes) and put in
// ascending order of id after it, ready to be written as the backup document.
class BackupContent {
  public:
    // The document's text (write_transfer_document's bytes) with a given "exportedAt",
    // appended to a buffer a part at a time: everything before the first tone, then each
    // tone, then everything after the last.
    class Text {
      public:
        // Appends the first part.
        Text(const BackupContent& content, std::string_view exported_at, std::string& out);

        // Appends the next part; false when the text is complete.
        bool next();

      private:
        const BackupContent& content_;
        TransferTextWriter writer_;
        std::size_t next_tone_ = 0;
        bool finished_ = false;
    };

    // The library as it stands, with the library clock's time.
    static LibraryResult<BackupContent> take(LibraryController& controller);

    BackupContent(double exported_at, std::vector<ToneList::Shared> tones,
                  std::vector<ToneCategory> categories);

    double exported_at() const { return exported_at_; }
    std::size_t tone_count() const { return tones_.size(); }

    // Whether every time text of the tones reads back as one.
    bool times_read_back() const;

  private:
    void write_tone(TransferTextWriter& writer, const UserTone& tone) const;

    double exported_at_;
    std::vector<ToneList::Shared> held_;
    std::vector<const UserTone*> tones_;
    std::vector<TransferCategory> categories_;
    // The name of each category id: its first category's.
    std::unordered_map<std::string, std::string> category_names_;
};

}  // namespace brindmoor::library
