#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "library/transfer_document.hpp"

namespace brindmoor::library {

// One tone of a backup as its text is written: views of the tone's texts and payload,
// which outlive the call that writes it.
using TransferToneText = TransferToneFields<std::string_view, const durud::DurudTonePayload*>;

// Writes the text of a backup file (write_transfer_document's bytes) into `out` in
// file order, so that a caller can take the text out between tones: the constructor
// writes what comes before the first tone, finish what comes after the last. Only ever
// appends to `out`.
class TransferTextWriter {
  public:
    TransferTextWriter(std::string& out, std::span<const TransferCategory> categories,
                       std::string_view exported_at);

    void tone(const TransferToneText& tone);
    void finish(std::int64_t version);

  private:
    std::string& out_;
    bool wrote_tone_ = false;
};

}  // namespace brindmoor::library
