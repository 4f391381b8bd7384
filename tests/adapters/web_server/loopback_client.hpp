#pragma once

// A plain HTTP client for tests of the server on loopback.

#include <poll.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace brindmoor::adapters::testing {

// How long a test waits for the server to close a connection.
inline constexpr auto kCloseDeadline = std::chrono::seconds(10);

inline boost::asio::ip::tcp::socket connect_to(boost::asio::io_context& io,
                                               const boost::asio::ip::address& address, std::uint16_t port) {
    boost::asio::ip::tcp::socket socket(io);
    socket.connect(boost::asio::ip::tcp::endpoint(address, port));
    return socket;
}

// Whether the server has closed the connection, unasked, by the deadline.
inline bool closed_by_server(boost::asio::ip::tcp::socket& socket,
                             std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{.fd = socket.native_handle(), .events = POLLIN, .revents = 0};
    if (::poll(&readable, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) != 1) return false;
    char byte = 0;
    boost::system::error_code error;
    socket.read_some(boost::asio::buffer(&byte, 1), error);
    return error == boost::asio::error::eof;
}

// "localhost:<port>", the Host header the window's page sends.
inline std::string local_host(std::uint16_t port) {
    return "localhost:" + std::to_string(port);
}

// One GET on a fresh connection, which the server is asked to close after answering.
inline boost::beast::http::response<boost::beast::http::string_body> get(
    const boost::asio::ip::address& address, std::uint16_t port, std::string_view target,
    std::string_view host = {}) {
    namespace http = boost::beast::http;
    boost::asio::io_context io;
    auto socket = connect_to(io, address, port);
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, host.empty() ? local_host(port) : std::string(host));
    request.keep_alive(false);
    http::write(socket, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return response;
}

}  // namespace brindmoor::adapters::testing
