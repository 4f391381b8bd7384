/*
 * Plays scripted HTTP answers to test clients from one event-loop thread and keeps count of what
 * those clients did. The accept loop gives each connection a coroutine that reads a request, has
 * it recorded and matched to a script, plays that script and then takes the request off the open
 * count. Test threads share the queue, handler, recordings and counters with the loop under one
 * mutex, and block on a condition variable. Coroutines holding an answer back wait on a timer
 * instead, so they never block the loop.
 */
#include "support/http/loopback_http_server.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace brindmoor::test {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

namespace {

// Sizes are compared first because this form of std::equal reads as many characters from b as a
// has. The casts matter too: std::tolower is undefined for negative char values.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Copies everything out, since the strings Beast hands back are views into the request. A repeated
// header stays as separate entries.
RecordedRequest record(const http::request<http::string_body>& request) {
    RecordedRequest recorded;
    recorded.method = std::string(request.method_string());
    recorded.target = std::string(request.target());
    for (const auto& field : request) {
        recorded.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    recorded.body = request.body();
    return recorded;
}

http::response<http::string_body> build_response(const ScriptedResponse& script, bool keep_alive) {
    http::response<http::string_body> response{static_cast<http::status>(script.status), 11};
    for (const auto& [name, value] : script.headers) {
        // insert adds a field where set would replace one, so a script can send the same header
        // twice.
        response.insert(name, value);
    }
    response.body() = script.body;
    response.keep_alive(keep_alive);
    // Derives Content-Length from the body, so it has to follow the body assignment.
    response.prepare_payload();
    return response;
}

// The status line and headers of an answer written by hand, with its own framing header.
std::string head_text(const ScriptedResponse& script, const std::string& framing) {
    const auto status = static_cast<http::status>(script.status);
    std::string head = "HTTP/1.1 " + std::to_string(script.status) + " " + std::string(http::obsolete_reason(status)) + "\r\n";
    for (const auto& [name, value] : script.headers) {
        head += name + ": " + value + "\r\n";
    }
    // The framing line brings its own line end, so this last one forms the blank line that closes
    // the head.
    return head + framing + "\r\n";
}

// Sizes are in hex: 26 bytes of data become "1a", a line end, the data and another line end. Data
// must not be empty, because a chunk of size zero marks the end of the body.
std::string chunk_of(const std::string& data) {
    char size[16];
    const auto end = std::to_chars(size, size + sizeof size, data.size(), 16).ptr;
    return std::string(size, end) + "\r\n" + data + "\r\n";
}

// Ends when the client closes the connection (or sends more, which none of the clients
// under test does while it waits for an answer).
asio::awaitable<void> until_client_goes(tcp::socket& socket) {
    // Waits for readability without consuming anything; a close counts as readable. as_tuple turns
    // an error into a value, so a reset connection ends the wait without throwing.
    co_await socket.async_wait(tcp::socket::wait_read, asio::as_tuple(asio::use_awaitable));
}

// Holds the bytes by reference while suspended, so a temporary argument lives long enough only if
// the call is awaited in the same expression.
asio::awaitable<bool> write_all(tcp::socket& socket, const std::string& bytes) {
    auto [error, written] = co_await asio::async_write(socket, asio::buffer(bytes), asio::as_tuple(asio::use_awaitable));
    co_return !error;
}

}  // namespace

// An absent header gives nullopt, while one sent without a value gives an empty string.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    const auto found = std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return same_name(h.first, name); });
    if (found == headers.end()) {
        return std::nullopt;
    }
    return found->second;
}

ScriptedResponse ScriptedResponse::hanging_up() {
    ScriptedResponse response;
    response.hang_up = true;
    return response;
}

ScriptedResponse ScriptedResponse::never_answering() {
    ScriptedResponse response;
    response.never_answer = true;
    return response;
}

ScriptedResponse ScriptedResponse::redirect_to(std::string location, unsigned status) {
    return ScriptedResponse{.status = status, .body = "moved", .headers = {{"Location", std::move(location)}}};
}

ScriptedResponse ScriptedResponse::stalling_body(std::string body, std::size_t sent_bytes) {
    ScriptedResponse response;
    response.body = std::move(body);
    // Zero sends the head alone; a count beyond the body's length sends all of it, as substr
    // clamps.
    response.stall_body_after = sent_bytes;
    return response;
}

ScriptedResponse ScriptedResponse::chunked(std::string chunk, std::size_t repeats) {
    ScriptedResponse response;
    response.body = std::move(chunk);
    response.chunk_repeats = repeats;
    return response;
}

LoopbackHttpServer::LoopbackHttpServer()
    : acceptor_(context_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)), open_changed_(context_) {
    // The timer never expires by itself, so a wait on it ends only through cancel(), which makes
    // it a wake-up signal for coroutines.
    open_changed_.expires_at(asio::steady_timer::time_point::max());
    port_ = acceptor_.local_endpoint().port();
    // Spawned before the thread starts, or run() would find no work and return at once. The port
    // is already bound and listening by now, so clients can connect as soon as the constructor
    // returns.
    asio::co_spawn(context_, accept_loop(), asio::detached);
    thread_ = std::thread([this] { context_.run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Stopping comes first because a pending accept or a stalled answer would keep run() going and
    // join() would never return.
    context_.stop();
    thread_.join();
}

std::string LoopbackHttpServer::base_url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void LoopbackHttpServer::enqueue(ScriptedResponse response) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(response));
}

void LoopbackHttpServer::set_handler(Handler handler) {
    std::lock_guard lock(mutex_);
    // Replaces the handler for later requests; an empty one brings the queue back into use.
    handler_ = std::move(handler);
}

std::vector<RecordedRequest> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

Traffic LoopbackHttpServer::traffic() const {
    std::lock_guard lock(mutex_);
    return traffic_;
}

bool LoopbackHttpServer::wait_for(const std::function<bool(const Traffic&)>& condition,
                                  std::chrono::milliseconds deadline) const {
    std::unique_lock lock(mutex_);
    // The condition is tested at once and after each change, with mutex_ held. It must look only
    // at the Traffic it is given: calling traffic() or requests() from it would deadlock.
    return traffic_changed_.wait_for(lock, deadline, [&] { return condition(traffic_); });
}

void LoopbackHttpServer::close_request(Ending ending) {
    {
        std::lock_guard lock(mutex_);
        --traffic_.open;
        if (ending == Ending::client_left) ++traffic_.dropped_by_client;
    }
    traffic_changed_.notify_all();
    // Wakes every held answer; each checks the count again and may go back to waiting.
    open_changed_.cancel();
}

// Recording, counting and choosing the answer share one lock, so a test never sees a request in
// one place and not the other.
ScriptedResponse LoopbackHttpServer::answer_for(RecordedRequest request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    ++traffic_.requests;
    traffic_.peak_open = std::max(traffic_.peak_open, ++traffic_.open);
    traffic_changed_.notify_all();
    open_changed_.cancel();
    if (handler_) {
        // Runs on the loop thread with mutex_ held, so a handler must not call the server's
        // locking methods, and other connections stand still until it returns.
        return handler_(requests_.back());
    }
    if (!queue_.empty()) {
        auto next = std::move(queue_.front());
        queue_.pop_front();
        return next;
    }
    return ScriptedResponse{.status = 404, .body = "no scripted response"};
}

asio::awaitable<void> LoopbackHttpServer::accept_loop() {
    while (true) {
        auto [error, socket] = co_await acceptor_.async_accept(asio::as_tuple(asio::use_awaitable));
        if (error) {
            co_return;
        }
        // A coroutine per connection lets one exchange stall while others proceed.
        asio::co_spawn(context_, serve(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> LoopbackHttpServer::serve(tcp::socket socket) {
    // Outlives the single request because a read may take in bytes of the next one, which the
    // following pass needs.
    boost::beast::flat_buffer buffer;
    while (true) {
        http::request<http::string_body> request;
        auto [read_error, read_bytes] =
            co_await http::async_read(socket, buffer, request, asio::as_tuple(asio::use_awaitable));
        if (read_error) {
            co_return;  // the client closed the connection, or sent something unreadable
        }
        const auto script = answer_for(record(request));
        const Ending ending = co_await answer(socket, script, request.keep_alive());
        // Runs after the answer is sent, so a client may hold its answer while the request still
        // counts as open. Tests expecting zero open requests should use wait_for.
        close_request(ending);
        if (ending != Ending::answered || !request.keep_alive()) {
            // Returning destroys the socket, which is what closes the connection for a scripted
            // hang-up.
            co_return;
        }
    }
}

asio::awaitable<LoopbackHttpServer::Ending> LoopbackHttpServer::answer(tcp::socket& socket, const ScriptedResponse& script,
                                                                     bool keep_alive) {
    // Applies to every kind of script, before the choice below; after it, hang_up wins over
    // never_answer, then the stall, then chunks.
    co_await wait_until_open(script.answer_once_open);
    if (script.hang_up) {
        co_return Ending::hung_up;
    }
    if (script.never_answer) {
        co_await until_client_goes(socket);
        co_return Ending::client_left;
    }
    if (script.stall_body_after) {
        // Announces the full length: an 11-byte body stalled after 5 leaves the client waiting for
        // 6 more.
        const std::string framing = "Content-Length: " + std::to_string(script.body.size()) + "\r\n";
        if (co_await write_all(socket, head_text(script, framing) + script.body.substr(0, *script.stall_body_after))) {
            co_await until_client_goes(socket);
        }
        co_return Ending::client_left;
    }
    if (script.chunk_repeats > 0) {
        const std::string chunk = chunk_of(script.body);
        bool sent = co_await write_all(socket, head_text(script, "Transfer-Encoding: chunked\r\n"));
        // A body of "ab" with 3 repeats arrives as "ababab". The first failed write ends the loop
        // and counts as the client leaving.
        for (std::size_t count = 0; sent && count < script.chunk_repeats; ++count) {
            sent = co_await write_all(socket, chunk);
        }
        if (sent) sent = co_await write_all(socket, "0\r\n\r\n");
        co_return sent ? Ending::answered : Ending::client_left;
    }
    auto response = build_response(script, keep_alive);
    auto [write_error, written] = co_await http::async_write(socket, response, asio::as_tuple(asio::use_awaitable));
    co_return write_error ? Ending::client_left : Ending::answered;
}

// The look at the count and the start of the wait happen in one step of this coroutine,
// so no change slips between them.
asio::awaitable<void> LoopbackHttpServer::wait_until_open(std::size_t count) {
    // The request being answered is already counted, so 0 and 1 pass without waiting, while 3
    // needs two others open.
    while (traffic().open < count) {
        co_await open_changed_.async_wait(asio::as_tuple(asio::use_awaitable));
    }
}

std::uint16_t unused_loopback_port() {
    asio::io_context context;
    tcp::acceptor acceptor(context, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    return acceptor.local_endpoint().port();
}

}  // namespace brindmoor::test
