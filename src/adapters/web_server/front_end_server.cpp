#include "adapters/web_server/front_end_server.hpp"

#include <fcntl.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <optional>

#include "adapters/web_server/request_answer.hpp"
#include "durud/diag/diag.hpp"

namespace brindmoor::adapters {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
constexpr auto kUseTuple = asio::as_tuple(asio::use_awaitable);

// A client that neither sends a request nor reads its answer is dropped after this.
constexpr auto kIdleTimeout = std::chrono::seconds(30);

// Keeps the server's sockets out of child processes (the web view's helper
// processes among them), which would otherwise hold the port after the program ends.
void close_on_exec(int descriptor) {
    fcntl(descriptor, F_SETFD, fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
}

asio::awaitable<void> serve_connection(beast::tcp_stream stream,
                                       std::shared_ptr<const AssetResolver> resolver) {
    beast::flat_buffer buffer;
    for (;;) {
        http::request<http::empty_body> request;
        stream.expires_after(kIdleTimeout);
        const auto [read_error, read_bytes] = co_await http::async_read(stream, buffer, request, kUseTuple);
        if (read_error) break;  // closed, timed out or malformed: drop the connection
        auto response = answer_request(*resolver, request.target(), request.version(), request.keep_alive());
        const bool keep_alive = response.keep_alive();
        stream.expires_after(kIdleTimeout);
        const auto [write_error, written] = co_await http::async_write(stream, response, kUseTuple);
        if (write_error || !keep_alive) break;
    }
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
}

asio::awaitable<void> accept_loop(tcp::acceptor acceptor, std::shared_ptr<const AssetResolver> resolver) {
    for (;;) {
        auto [error, socket] = co_await acceptor.async_accept(kUseTuple);
        if (error == asio::error::operation_aborted) co_return;
        if (error) {
            diag::diag_log("app", "front-end server accept failed: " + error.message(), false);
            continue;
        }
        close_on_exec(socket.native_handle());
        asio::co_spawn(acceptor.get_executor(),
                       serve_connection(beast::tcp_stream(std::move(socket)), resolver), asio::detached);
    }
}

std::expected<tcp::acceptor, std::string> listen_on(asio::io_context& io, const tcp::endpoint& endpoint) {
    tcp::acceptor acceptor(io);
    beast::error_code error;
    acceptor.open(endpoint.protocol(), error);
    if (!error) close_on_exec(acceptor.native_handle());
    if (!error && endpoint.address().is_v6()) acceptor.set_option(asio::ip::v6_only(true), error);
    if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        return std::unexpected(endpoint.address().to_string() + " port " + std::to_string(endpoint.port()) +
                               ": " + error.message());
    }
    return acceptor;
}

// A machine without IPv6 has no ::1 to listen on; there the IPv4 loopback alone serves.
bool ipv6_loopback_available(asio::io_context& io) {
    tcp::acceptor probe(io);
    beast::error_code error;
    probe.open(tcp::v6(), error);
    if (!error) probe.bind(tcp::endpoint(asio::ip::address_v6::loopback(), 0), error);
    return error != boost::system::errc::address_family_not_supported &&
           error != boost::system::errc::address_not_available;
}

}  // namespace

std::expected<std::unique_ptr<FrontEndServer>, std::string> FrontEndServer::start(
    std::shared_ptr<const AssetResolver> resolver, std::uint16_t port) {
    std::unique_ptr<FrontEndServer> server(new FrontEndServer());
    auto v4 = listen_on(server->io_, tcp::endpoint(asio::ip::address_v4::loopback(), port));
    if (!v4) return std::unexpected(v4.error());
    server->port_ = v4->local_endpoint().port();

    // Both loopback addresses, so "localhost" can never reach another program
    // listening on the one this server left free.
    std::optional<tcp::acceptor> v6;
    if (ipv6_loopback_available(server->io_)) {
        auto bound = listen_on(server->io_, tcp::endpoint(asio::ip::address_v6::loopback(), server->port_));
        if (!bound) return std::unexpected(bound.error());
        v6 = std::move(*bound);
    }

    asio::co_spawn(server->io_, accept_loop(std::move(*v4), resolver), asio::detached);
    if (v6) asio::co_spawn(server->io_, accept_loop(std::move(*v6), resolver), asio::detached);
    server->thread_ = std::jthread([io = &server->io_] { io->run(); });
    return server;
}

FrontEndServer::~FrontEndServer() {
    io_.stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace brindmoor::adapters
