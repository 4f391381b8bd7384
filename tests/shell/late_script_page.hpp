#pragma once

// The program's page with its script held back until the shell has kept a number
// of events in the document for it. However the timing falls, those events reached
// the page before its scripts could listen.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adapters/web_server/asset_resolver.hpp"

namespace brindmoor::shell {

class LateScriptPage {
  public:
    explicit LateScriptPage(int held_events);
    LateScriptPage(const LateScriptPage&) = delete;
    LateScriptPage& operator=(const LateScriptPage&) = delete;

    // Serves the page from this object's files: a server that uses it must end first.
    std::shared_ptr<const adapters::AssetResolver> resolver() const;

  private:
    std::vector<std::string> keys_;
    std::vector<std::vector<std::uint8_t>> streams_;
    std::vector<adapters::AssetEntry> entries_;
};

}  // namespace brindmoor::shell
