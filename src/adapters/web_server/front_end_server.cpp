/*
 * Listens on the loopback addresses and answers HTTP requests from coroutines that run on one
 * background thread. An accept loop per address takes connections, gets each a slot and starts a
 * coroutine that reads a header, has the answer built, writes it and repeats while the connection
 * is kept alive. The loops and connections share one ServerState without locks, which holds only
 * because that single thread runs them all. Listening is set up before the thread starts, and
 * destruction stops the io_context before joining.
 */
#include "adapters/web_server/front_end_server.hpp"

#include <fcntl.h>

#include <array>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <optional>

#include "adapters/web_server/accept_pacing.hpp"
#include "adapters/web_server/connection_slots.hpp"
#include "adapters/web_server/request_answer.hpp"
#include "durud/diag/diag.hpp"

namespace brindmoor::adapters {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
// Makes each awaited operation return its error as the first tuple element instead of throwing it,
// so the loops below can handle failures in place.
constexpr auto kUseTuple = asio::as_tuple(asio::use_awaitable);

// After refusing a request whose body (or, when malformed, whose rest) it did not read,
// the server reads and drops what the client still sends, for at most this long and this
// much, before it closes: closing on unread data would reset the connection and could
// destroy the answer in transit.
constexpr auto kLingerTimeout = std::chrono::seconds(2);
constexpr std::size_t kLingerBytes = 1 << 20;

// What the accept loops and connections of one server share; used on its thread only.
struct ServerState {
    ServerState(std::shared_ptr<const AssetResolver> resolver, std::vector<std::string> hosts,
                const FrontEndServerSettings& settings)
        : resolver(std::move(resolver)),
          hosts(std::move(hosts)),
          idle_timeout(settings.idle_timeout),
          slots(settings.max_connections),
          accept_failures(settings.accept_failure_log_interval) {}

    // Shared ownership keeps the resolver alive for as long as a coroutine holds the state.
    std::shared_ptr<const AssetResolver> resolver;
    std::vector<std::string> hosts;
    std::chrono::steady_clock::duration idle_timeout;
    // One set for both accept loops, so the limit covers IPv4 and IPv6 connections together.
    ConnectionSlots slots;
    FailureLogThrottle accept_failures;
};

// Keeps the server's sockets out of child processes (the web view's helper
// processes among them), which would otherwise hold the port after the program ends.
void close_on_exec(int descriptor) {
    // The current flags are read first so that setting FD_CLOEXEC keeps the others.
    fcntl(descriptor, F_SETFD, fcntl(descriptor, F_GETFD) | FD_CLOEXEC);
}

// Frees the connection's slot when the connection ends.
class SlotLease {
  public:
    SlotLease(ConnectionSlots& slots, ConnectionSlots::SlotId id) : slots_(slots), id_(id) {}
    ~SlotLease() { slots_.release(id_); }
    SlotLease(const SlotLease&) = delete;
    SlotLease& operator=(const SlotLease&) = delete;

    void idle() { slots_.mark_idle(id_); }
    void busy() { slots_.mark_busy(id_); }

  private:
    // A reference, so the lease must end before the ServerState does; serve_connection ensures
    // this by holding a shared_ptr to the state as a parameter, which outlives its locals.
    ConnectionSlots& slots_;
    ConnectionSlots::SlotId id_;
};

asio::awaitable<void> drain_before_closing(beast::tcp_stream& stream) {
    beast::error_code ignored;
    // Closing the sending side first lets the client see the end of the answer while its remaining
    // input is still being read.
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    // Set once for the whole loop, so a client that sends a byte now and then cannot extend the
    // wait.
    stream.expires_after(kLingerTimeout);
    std::array<char, 4096> scratch;
    // The total is checked before each read of at most 4096 bytes, so it can pass the limit by up
    // to 4095 bytes.
    for (std::size_t drained = 0; drained < kLingerBytes;) {
        const auto [error, read] = co_await stream.async_read_some(asio::buffer(scratch), kUseTuple);
        if (error) break;
        drained += read;
    }
}

// Writes one answer; whether it went out.
asio::awaitable<bool> write_answer(beast::tcp_stream& stream, http::response<http::string_body>& response,
                                   std::chrono::steady_clock::duration timeout) {
    stream.expires_after(timeout);
    const auto [error, written] = co_await http::async_write(stream, response, kUseTuple);
    co_return !error;
}

// Holds the only lasting strong reference to the stream. When the slot's close callback closes the
// socket, the pending read fails, the loop ends, and the lease's release finds the slot already
// gone.
asio::awaitable<void> serve_connection(std::shared_ptr<beast::tcp_stream> stream,
                                       std::shared_ptr<ServerState> state, ConnectionSlots::SlotId slot) {
    SlotLease lease(state->slots, slot);
    // Lives across requests because a read may take in bytes past the current header; they belong
    // to the next request and must be there for the next parser.
    beast::flat_buffer buffer;
    bool input_left_unread = false;
    for (;;) {
        lease.idle();
        // A parser handles a single message, so each round needs a new one.
        http::request_parser<http::empty_body> parser;
        read_header_only(parser);
        // One deadline covers both the wait for a request and the reading of its header, so a slow
        // header does not get extra time.
        stream->expires_after(state->idle_timeout);
        const auto [read_error, read_bytes] =
            co_await http::async_read_header(*stream, buffer, parser, kUseTuple);
        if (read_error) {
            const auto refusal = refusal_of_unreadable_request(read_error);
            // No status means there is nobody or nothing to answer, as after a timeout or a closed
            // connection.
            if (!refusal) break;
            lease.busy();
            // What follows the refused part of the request is never read.
            input_left_unread = true;
            auto answer = answer_unreadable_request(*refusal);
            co_await write_answer(*stream, answer, state->idle_timeout);
            break;
        }
        lease.busy();
        const RequestHead head = head_of(parser);
        input_left_unread = head.leaves_input_unread();
        auto response = answer_request(*state->resolver, head, state->hosts);
        const bool keep_alive = response.keep_alive();
        // answer_request turns keep-alive off whenever input is left unread, so such a connection
        // leaves the loop here and reaches the drain below instead of parsing the leftover body as
        // a request.
        if (!co_await write_answer(*stream, response, state->idle_timeout) || !keep_alive) break;
    }
    if (input_left_unread) co_await drain_before_closing(*stream);
    beast::error_code ignored;
    stream->socket().shutdown(tcp::socket::shutdown_both, ignored);
}

void log_accept_failures(std::optional<std::uint64_t> count, const beast::error_code& error) {
    if (!count) return;
    std::string line = "front-end server accept failed: " + error.message();
    if (*count > 1) line += " (" + std::to_string(*count) + " failures since the last report)";
    diag::diag_log("app", line, false);
}

// Runs until its accept is aborted. The retry timer and the count of consecutive failures belong
// to this loop, while the log throttle and the slots are shared with the other address's loop.
asio::awaitable<void> accept_loop(tcp::acceptor acceptor, std::shared_ptr<ServerState> state) {
    asio::steady_timer retry(acceptor.get_executor());
    unsigned failures_in_a_row = 0;
    for (;;) {
        auto [error, socket] = co_await acceptor.async_accept(kUseTuple);
        if (error == asio::error::operation_aborted) co_return;
        const auto now = std::chrono::steady_clock::now();
        if (error) {
            log_accept_failures(state->accept_failures.failed(now), error);
            // The pending connection stays queued, so retrying at once would spin.
            retry.expires_after(accept_retry_delay(++failures_in_a_row));
            co_await retry.async_wait(kUseTuple);
            continue;
        }
        failures_in_a_row = 0;
        if (const auto unreported = state->accept_failures.succeeded(now)) {
            diag::diag_log("app",
                           "front-end server accepts again after " + std::to_string(*unreported) +
                               " more failed accepts",
                           false);
        }
        close_on_exec(socket.native_handle());
        auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
        // The callback holds a weak pointer, so a slot does not keep a stream alive; if the stream
        // is already gone there is nothing to close.
        const auto slot = state->slots.admit([weak = std::weak_ptr(stream)] {
            if (const auto open = weak.lock()) open->close();
        });
        if (!slot) continue;  // every connection is busy: this one is closed unanswered
        asio::co_spawn(acceptor.get_executor(), serve_connection(std::move(stream), state, *slot),
                       asio::detached);
    }
}

// Each step runs only while no error is set, so the first failure is the one reported. The options
// must be set before bind to take effect on it.
std::expected<tcp::acceptor, ListenFailure> listen_on(asio::io_context& io, const tcp::endpoint& endpoint) {
    tcp::acceptor acceptor(io);
    beast::error_code error;
    acceptor.open(endpoint.protocol(), error);
    if (!error) close_on_exec(acceptor.native_handle());
    // Keeps the IPv6 socket from also claiming IPv4 traffic, which the other acceptor serves.
    if (!error && endpoint.address().is_v6()) acceptor.set_option(asio::ip::v6_only(true), error);
    // Lets the program bind its port again while old connections from an earlier run are still in
    // TIME_WAIT.
    if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        return std::unexpected(ListenFailure{.port_taken = error == asio::error::address_in_use,
                                             .detail = endpoint.address().to_string() + " port " +
                                                       std::to_string(endpoint.port()) + ": " +
                                                       error.message()});
    }
    return acceptor;
}

// A machine without IPv6 has no ::1 to listen on; there the IPv4 loopback alone serves.
bool ipv6_loopback_available(asio::io_context& io) {
    tcp::acceptor probe(io);
    beast::error_code error;
    probe.open(tcp::v6(), error);
    // Port 0 asks for any free port, so a port in use cannot look like missing IPv6. Errors other
    // than the two below count as available, which leaves listen_on to report them.
    if (!error) probe.bind(tcp::endpoint(asio::ip::address_v6::loopback(), 0), error);
    return error != boost::system::errc::address_family_not_supported &&
           error != boost::system::errc::address_not_available;
}

}  // namespace

std::expected<std::unique_ptr<FrontEndServer>, ListenFailure> FrontEndServer::start(
    std::shared_ptr<const AssetResolver> resolver, std::uint16_t port, FrontEndServerSettings settings) {
    // The constructor is private, so make_unique cannot call it.
    std::unique_ptr<FrontEndServer> server(new FrontEndServer());
    auto v4 = listen_on(server->io_, tcp::endpoint(asio::ip::address_v4::loopback(), port));
    if (!v4) return std::unexpected(v4.error());
    // With port 0 the system has chosen by now; the IPv6 listener and the accepted Host values
    // must use this actual number.
    server->port_ = v4->local_endpoint().port();

    // Both loopback addresses, so "localhost" can never reach another program
    // listening on the one this server left free.
    std::optional<tcp::acceptor> v6;
    if (ipv6_loopback_available(server->io_)) {
        auto bound = listen_on(server->io_, tcp::endpoint(asio::ip::address_v6::loopback(), server->port_));
        if (!bound) return std::unexpected(bound.error());
        v6 = std::move(*bound);
    }

    std::vector<std::string> hosts = loopback_hosts(server->port_);
    hosts.insert(hosts.end(), settings.extra_hosts.begin(), settings.extra_hosts.end());
    auto state = std::make_shared<ServerState>(std::move(resolver), std::move(hosts), settings);
    // Spawned before the thread starts, because run() returns at once when the io_context has no
    // work.
    asio::co_spawn(server->io_, accept_loop(std::move(*v4), state), asio::detached);
    if (v6) asio::co_spawn(server->io_, accept_loop(std::move(*v6), state), asio::detached);
    // The pointer stays valid because the server lives on the heap and the destructor joins the
    // thread before io_ is destroyed.
    server->thread_ = std::jthread([io = &server->io_] { io->run(); });
    return server;
}

// Without the stop, run() would go on as long as an accept is pending and the join would not
// return. The thread is not joinable when start failed before creating it.
FrontEndServer::~FrontEndServer() {
    io_.stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace brindmoor::adapters
