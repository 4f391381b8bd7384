#pragma once

// The bodies of the two sharing commands: upload a named set of tones and answer its
// link, or download a stored set by id. Failures answer the user's sentence; the
// technical detail goes to the diagnostic log under "share".

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "core/http_exchange.hpp"
#include "durud/codec/tone.hpp"
#include "durud/diag/diag_log.hpp"

namespace brindmoor::app {

// A command's answer: its JSON result text, or the sentence the page shows.
using SharingAnswer = std::expected<std::string, std::string>;

// A service that accepts the connection and never answers must not hold the page forever.
inline constexpr std::chrono::milliseconds kShareRequestTimeout{30'000};

struct SharingEnvironment {
    core::HttpExchange& http;
    std::string base_url;  // without a trailing "/"
    std::chrono::milliseconds timeout = kShareRequestTimeout;
    diag::DiagLog& log;
};

// The environment is taken by value: a coroutine must not keep a reference to its caller's
// temporary. token: the user's service token, or none when signed out.
boost::asio::awaitable<SharingAnswer> share_tone(SharingEnvironment environment,
                                                 std::optional<std::string> token, std::string id,
                                                 std::string name, std::vector<durud::SharedToneEntryDto> tones);

boost::asio::awaitable<SharingAnswer> fetch_shared_tone(SharingEnvironment environment, std::string id);

}  // namespace brindmoor::app
