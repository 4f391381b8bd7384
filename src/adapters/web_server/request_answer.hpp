#pragma once

// The server's answer to one request: the resolved file with its headers, or an
// error status. Kept apart from the socket work so it can be driven without one.

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <string_view>

#include "adapters/web_server/asset_resolver.hpp"

namespace brindmoor::adapters {

boost::beast::http::response<boost::beast::http::string_body> answer_request(const AssetResolver& resolver,
                                                                             std::string_view target,
                                                                             unsigned version, bool keep_alive);

}  // namespace brindmoor::adapters
