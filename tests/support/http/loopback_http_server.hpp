#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>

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
    // Read the request, then close the connection without answering.
    bool hang_up = false;
    // Hold the answer until this many requests are open at the server at once (a client
    // that goes meanwhile is noticed only then).
    std::size_t answer_once_open = 0;
    // Send the head (announcing the whole body) and this many bytes of the body, then
    // keep the connection open.
    std::optional<std::size_t> stall_body_after{};
    // Send the body this many times as chunks, without announcing the length (0: once,
    // with its length).
    std::size_t chunk_repeats = 0;

    static ScriptedResponse never_answering();
    static ScriptedResponse hanging_up();
    static ScriptedResponse redirect_to(std::string location, unsigned status = 302);
    static ScriptedResponse stalling_body(std::string body, std::size_t sent_bytes);
    static ScriptedResponse chunked(std::string chunk, std::size_t repeats);
};

// What the server saw so far.
struct Traffic {
    std::size_t requests = 0;   // requests read
    std::size_t open = 0;       // read and not answered in full yet
    std::size_t peak_open = 0;  // the most that were open at once
    // Connections the client closed while a request on them was still open.
    std::size_t dropped_by_client = 0;
};

// An HTTP/1.1 server on 127.0.0.1 (a free port) that runs on its own thread from
// construction to destruction. Every request is recorded before it is answered,
// so once a client has its answer the request is visible in requests() and traffic().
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

    Traffic traffic() const;
    // Waits until the traffic meets `condition` or the deadline passes; answers whether it did.
    bool wait_for(const std::function<bool(const Traffic&)>& condition,
                  std::chrono::milliseconds deadline = std::chrono::seconds(20)) const;

private:
    boost::asio::awaitable<void> accept_loop();
    boost::asio::awaitable<void> serve(boost::asio::ip::tcp::socket socket);
    enum class Ending { answered, client_left, hung_up };
    boost::asio::awaitable<Ending> answer(boost::asio::ip::tcp::socket& socket, const ScriptedResponse& script,
                                          bool keep_alive);
    boost::asio::awaitable<void> wait_until_open(std::size_t count);
    ScriptedResponse answer_for(RecordedRequest request);
    void close_request(Ending ending);

    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;

    // Wakes held answers whenever the number of open requests changes.
    boost::asio::steady_timer open_changed_;

    mutable std::mutex mutex_;
    mutable std::condition_variable traffic_changed_;
    Handler handler_;
    std::deque<ScriptedResponse> queue_;
    std::vector<RecordedRequest> requests_;
    Traffic traffic_;

    std::thread thread_;
};

// A loopback port on which nothing listens (it was free a moment ago).
std::uint16_t unused_loopback_port();

}  // namespace brindmoor::test
