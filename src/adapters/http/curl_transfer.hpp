#pragma once

// Internal to the HTTP client: one blocking exchange through libcurl.

#include "core/http_exchange.hpp"

#include <atomic>
#include <chrono>
#include <expected>
#include <optional>
#include <string>

namespace brindmoor::adapters::detail {

// Runs one request to its end on the calling thread. `timeout` limits the whole
// exchange (none: no limit); setting `abandon` ends a running transfer soon.
std::expected<core::HttpResponse, std::string> perform_transfer(const core::HttpRequest& request,
                                                                std::optional<std::chrono::milliseconds> timeout,
                                                                const std::atomic<bool>& abandon);

}  // namespace brindmoor::adapters::detail
