#pragma once

#include "adapters/web_server/asset_table.hpp"

namespace brindmoor::adapters {

// The front end built into this program at build time: its page, script and
// stylesheet, Brotli-compressed, with the script's hash recorded for the page.
AssetTable front_end_assets();

}  // namespace brindmoor::adapters
