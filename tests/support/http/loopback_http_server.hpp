#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace brindmoor::test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// A request as the server received it; header names keep the sender's case.
struct RecordedRequest {
    std::string method{};
    std::string target{};
    HeaderList headers{};
    std::string body{};

    // The value of the first header of that name (compared without case).
    std::optional<std::string> header(std::string_view name) const;
};

// What the server does with one request.
struct ScriptedResponse {
    unsigned status = 200;
    std::string body{};
    HeaderList headers{};
    // Read the request, then keep the connection open without answering.
    bool never_answer = false;

    static ScriptedResponse never_answering();
    static ScriptedResponse redirect_to(std::string location, unsigned status = 302);
};

// An HTTP/1.1 server on 127.0.0.1 (a free port) that runs on its own thread from
// construction to destruction. Every request is recorded before it is answered,
// so once a client has its answer the request is visible in requests().
// Answers come from the handler when one is set, otherwise from the queue of
// scripted responses in order; with neither, 404 "no scripted response".
class LoopbackHttpServer {
public:
    using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string base_url() const;

    void enqueue(ScriptedResponse response);
    void set_handler(Handler handler);

    std::vector<RecordedRequest> requests() const;

private:
    boost::asio::awaitable<void> accept_loop();
    boost::asio::awaitable<void> serve(boost::asio::ip::tcp::socket socket);
    ScriptedResponse answer_for(RecordedRequest request);

    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;

    mutable std::mutex mutex_;
    Handler handler_;
    std::deque<ScriptedResponse> queue_;
    std::vector<RecordedRequest> requests_;

    std::thread thread_;
};

// A loopback port on which nothing listens (it was free a moment ago).
std::uint16_t unused_loopback_port();

}  // namespace brindmoor::test
