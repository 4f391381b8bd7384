#pragma once

// The sharing command bodies against a loopback fake of the maker's web service, with the
// real HTTP client and a private diagnostic log.

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "adapters/http/curl_http_client.hpp"
#include "app/sharing/share_service.hpp"
#include "support/http/loopback_http_server.hpp"

namespace brindmoor::app::testing {

class SharingFixture : public ::testing::Test {
  protected:
    SharingFixture() { ::setenv("no_proxy", "127.0.0.1,localhost", 1); }

    // Runs one command body to its end on a context of the test's own.
    template <class Awaitable>
    SharingAnswer run(Awaitable body) {
        boost::asio::io_context context;
        auto answer = boost::asio::co_spawn(context, std::move(body), boost::asio::use_future);
        context.run();
        return answer.get();
    }

    // Log lines as "[tag] message".
    std::vector<std::string> log_lines() const {
        std::vector<std::string> lines;
        const std::string text = log.snapshot();
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start + 13, end - start - 13));
            start = end + 1;
        }
        return lines;
    }

    test::LoopbackHttpServer server;
    adapters::CurlHttpClient http;
    diag::DiagLog log{[] { return std::chrono::system_clock::time_point{}; }, [](std::string_view) {}};
};

}  // namespace brindmoor::app::testing
