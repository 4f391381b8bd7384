#include "support/http/loopback_http_server.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <cctype>

namespace brindmoor::test {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

namespace {

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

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
        response.insert(name, value);
    }
    response.body() = script.body;
    response.keep_alive(keep_alive);
    response.prepare_payload();
    return response;
}

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    const auto found = std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return same_name(h.first, name); });
    if (found == headers.end()) {
        return std::nullopt;
    }
    return found->second;
}

ScriptedResponse ScriptedResponse::never_answering() {
    ScriptedResponse response;
    response.never_answer = true;
    return response;
}

ScriptedResponse ScriptedResponse::redirect_to(std::string location, unsigned status) {
    return ScriptedResponse{.status = status, .body = "moved", .headers = {{"Location", std::move(location)}}};
}

LoopbackHttpServer::LoopbackHttpServer() : acceptor_(context_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
    port_ = acceptor_.local_endpoint().port();
    asio::co_spawn(context_, accept_loop(), asio::detached);
    thread_ = std::thread([this] { context_.run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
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
    handler_ = std::move(handler);
}

std::vector<RecordedRequest> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

ScriptedResponse LoopbackHttpServer::answer_for(RecordedRequest request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    if (handler_) {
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
        asio::co_spawn(context_, serve(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> LoopbackHttpServer::serve(tcp::socket socket) {
    boost::beast::flat_buffer buffer;
    while (true) {
        http::request<http::string_body> request;
        auto [read_error, read_bytes] =
            co_await http::async_read(socket, buffer, request, asio::as_tuple(asio::use_awaitable));
        if (read_error) {
            co_return;  // the client closed the connection, or sent something unreadable
        }
        const auto script = answer_for(record(request));
        if (script.never_answer) {
            continue;  // wait for more, which ends when the client gives up
        }
        auto response = build_response(script, request.keep_alive());
        auto [write_error, written] = co_await http::async_write(socket, response, asio::as_tuple(asio::use_awaitable));
        if (write_error || !request.keep_alive()) {
            co_return;
        }
    }
}

std::uint16_t unused_loopback_port() {
    asio::io_context context;
    tcp::acceptor acceptor(context, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    return acceptor.local_endpoint().port();
}

}  // namespace brindmoor::test
