/*
 * Starts real servers on loopback and talks to them over TCP, so that framing, connection reuse,
 * closing and port handling are tested along with the answers. Tests take a port the system chose,
 * read it back from the server and name it in the Host header, since a request naming another host
 * is refused. Well-formed requests go through Beast's client types; malformed or unfinished ones
 * are written as raw text. The last tests hold or release ports themselves to see when a start
 * succeeds.
 */
#include "adapters/web_server/front_end_server.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>

#include "adapters/web_server/asset_fixture.hpp"
#include "adapters/web_server/loopback_client.hpp"

namespace brindmoor::adapters {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// The resolver is built from the fixture's table, so `fixture` has to stay declared before it:
// members are initialized in the order of their declaration.
class FrontEndServerTest : public ::testing::Test {
  protected:
    testing::AssetFixture fixture;
    std::shared_ptr<const AssetResolver> resolver =
        std::make_shared<AssetResolver>(fixture.table(), std::string("default-src 'self'"));
};

using testing::connect_to;
using testing::get;
using testing::local_host;

TEST_F(FrontEndServerTest, ServesThePageAndFilesOnBothLoopbackAddresses) {
    // Port 0 lets the system pick a free port, so tests running side by side do not collide. The
    // real number is known only after the start, through port().
    auto server = FrontEndServer::start(resolver, 0);
    ASSERT_TRUE(server.has_value()) << server.error().detail;
    const auto port = (*server)->port();

    for (const auto& address : {asio::ip::address(asio::ip::address_v4::loopback()),
                                asio::ip::address(asio::ip::address_v6::loopback())}) {
        // The query is no part of the asset's key: "/index.html?x=1" has to find "/index.html".
        const auto page = get(address, port, "/index.html?x=1");
        EXPECT_EQ(page.result(), http::status::ok);
        EXPECT_EQ(page[http::field::content_type], "text/html");
        EXPECT_EQ(page[http::field::cache_control], "no-cache");
        // The configured policy has no script-src, so one is added with 'self' and the hash of the
        // fixture's script.
        EXPECT_EQ(page["Content-Security-Policy"],
                  "default-src 'self'; script-src 'self' " + std::string(testing::kScriptHash));
        EXPECT_FALSE(page[http::field::date].empty());
        EXPECT_EQ(page.body(), testing::kPage);
    }

    const auto script = get(asio::ip::address_v4::loopback(), port, "/assets/index-abcd1234.js");
    EXPECT_EQ(script.result(), http::status::ok);
    EXPECT_EQ(script[http::field::content_type], "text/javascript");
    // The policy goes with the page that loads the script, not with the script itself.
    EXPECT_EQ(script.count("Content-Security-Policy"), 0u);
    EXPECT_EQ(script.body(), testing::kScript);
}

TEST_F(FrontEndServerTest, ServesSeveralRequestsOnOneKeptAliveConnection) {
    auto server = FrontEndServer::start(resolver, 0);
    ASSERT_TRUE(server.has_value()) << server.error().detail;
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), (*server)->port()));
    // One buffer serves all the reads, because a read may take in bytes past the end of its
    // answer, and those belong to the next one.
    boost::beast::flat_buffer buffer;
    for (const char* target : {"/", "/assets/index-efgh5678.css", "/library/"}) {
        // 11 stands for HTTP/1.1, where a connection stays open unless one side says otherwise.
        // Had the server closed it after an answer, the next write or read would throw and fail
        // the test.
        http::request<http::empty_body> request(http::verb::get, target, 11);
        request.set(http::field::host, local_host((*server)->port()));
        http::write(socket, request);
        http::response<http::string_body> response;
        http::read(socket, buffer, response);
        EXPECT_EQ(response.result(), http::status::ok) << target;
    }
}

// Sockets of this process that a started child process would inherit.
std::vector<int> inheritable_sockets() {
    std::vector<int> found;
    // Each entry is named after an open descriptor, so its file name converts straight to a
    // number. The listing needs a descriptor of its own, which is a directory and drops out at the
    // socket check.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int descriptor = std::stoi(entry.path().filename().string());
        struct stat info {};
        if (fstat(descriptor, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
        // A descriptor without FD_CLOEXEC stays open across exec, so a child could keep the port
        // or a connection alive after this process has let it go.
        if ((fcntl(descriptor, F_GETFD) & FD_CLOEXEC) == 0) found.push_back(descriptor);
    }
    return found;
}

TEST_F(FrontEndServerTest, KeepsItsSocketsOutOfChildProcesses) {
    // Taken before the start, so that sockets the process already had are not blamed on the
    // server.
    const auto before = inheritable_sockets();
    auto server = FrontEndServer::start(resolver, 0);
    ASSERT_TRUE(server.has_value()) << server.error().detail;
    asio::io_context io;
    tcp::socket client(io);
    client.connect(tcp::endpoint(asio::ip::address_v4::loopback(), (*server)->port()));
    http::request<http::empty_body> request(http::verb::get, "/", 11);
    request.set(http::field::host, local_host((*server)->port()));
    http::write(client, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(client, buffer, response);  // the server has accepted and answered by now

    std::vector<int> added;
    for (int descriptor : inheritable_sockets()) {
        // The client socket was also opened after the first listing, but it belongs to the test,
        // so it is left out by its number.
        if (descriptor != client.native_handle() && std::ranges::find(before, descriptor) == before.end()) {
            added.push_back(descriptor);
        }
    }
    EXPECT_TRUE(added.empty()) << "listening or accepted sockets would leak into child processes";
}

TEST_F(FrontEndServerTest, AnswersNoPageToANameOfAnotherSite) {
    auto server = FrontEndServer::start(resolver, 0);
    ASSERT_TRUE(server.has_value()) << server.error().detail;
    const auto port = (*server)->port();
    // A page of attacker.example whose name now resolves to 127.0.0.1 sends its own name.
    const auto rebound = get(asio::ip::address_v4::loopback(), port, "/index.html",
                             "attacker.example:" + std::to_string(port));
    EXPECT_EQ(rebound.result(), http::status::misdirected_request);
    EXPECT_TRUE(rebound.body().empty());
    // The same server answers a request that names it by its number, so the refusal above comes
    // from the name alone.
    EXPECT_EQ(get(asio::ip::address_v4::loopback(), port, "/", "127.0.0.1:" + std::to_string(port)).result(),
              http::status::ok);
}

TEST_F(FrontEndServerTest, HeadAnswersWithoutABodyAndTheConnectionGoesOn) {
    auto server = FrontEndServer::start(resolver, 0);
    ASSERT_TRUE(server.has_value()) << server.error().detail;
    asio::io_context io;
    auto socket = connect_to(io, asio::ip::address_v4::loopback(), (*server)->port());
    boost::beast::flat_buffer buffer;

    http::request<http::empty_body> head(http::verb::head, "/", 11);
    head.set(http::field::host, local_host((*server)->port()));
    http::write(socket, head);
    // A parser is used in place of a plain response because only the parser can be told to skip
    // the body. Otherwise the read would wait for the announced bytes.
    http::response_parser<http::string_body> head_answer;
    head_answer.skip(true);  // a HEAD answer announces a length but carries no body
    http::read(socket, buffer, head_answer);
    EXPECT_EQ(head_answer.get().result(), http::status::ok);
    // The length is that of the body a GET would have brought, not 0.
    EXPECT_EQ(head_answer.get()[http::field::content_length], std::to_string(testing::kPage.size()));

    // Had the body been sent after all, this answer would be read from its bytes.
    http::request<http::empty_body> next(http::verb::get, "/assets/index-abcd1234.js", 11);
    next.set(http::field::host, local_host((*server)->port()));
    http::write(socket, next);
    http::response<http::string_body> script;
    http::read(socket, buffer, script);
    EXPECT_EQ(script.result(), http::status::ok);
    EXPECT_EQ(script.body(), testing::kScript);
}

// A request with a real body of `body_bytes` bytes, and the status that refuses it.
struct BodyCase {
    const char* name;
    http::verb method;
    std::size_t body_bytes;
    http::status status;
};

TEST_F(FrontEndServerTest, ARequestWithABodyIsAnsweredBeforeTheConnectionCloses) {
    auto server = FrontEndServer::start(resolver, 0);
    ASSERT_TRUE(server.has_value()) << server.error().detail;
    // The method is judged before the body: a POST gets 405 at either size, while a GET, whose
    // method is fine, gets 413 for its 100 bytes. The 256 KiB body is likely to be still on its
    // way when the server has decided. Closing a socket with unread bytes can reset the connection
    // and destroy an answer the client has not read yet, and the large case would show that.
    const BodyCase cases[] = {
        {"small post", http::verb::post, 5, http::status::method_not_allowed},
        {"large post", http::verb::post, 256 * 1024, http::status::method_not_allowed},
        {"get with a body", http::verb::get, 100, http::status::payload_too_large},
    };
    for (const auto& c : cases) {
        asio::io_context io;
        auto socket = connect_to(io, asio::ip::address_v4::loopback(), (*server)->port());
        http::request<http::string_body> request(c.method, "/index.html", 11);
        request.set(http::field::host, local_host((*server)->port()));
        request.body() = std::string(c.body_bytes, 'b');
        // Sets Content-Length from the body, so it has to come after the body is filled.
        request.prepare_payload();
        // This overload throws on failure, so the server has to leave the connection usable until
        // the whole body is sent.
        http::write(socket, request);
        boost::beast::flat_buffer buffer;
        http::response<http::string_body> response;
        boost::beast::error_code error;
        http::read(socket, buffer, response, error);
        ASSERT_FALSE(error) << c.name << ": " << error.message();
        EXPECT_EQ(response.result(), c.status) << c.name;
        // The answer itself has to announce the close, so that the client does not send another
        // request on this connection.
        EXPECT_FALSE(response.keep_alive()) << c.name;
    }
}

// A request header written by hand, with the status and the connection state expected after it.
// Raw text is needed because many of these headers are malformed.
struct AnnouncedCase {
    const char* request_line;
    std::string headers;  // after the Host header that names the server
    http::status status;
    bool keep_alive;
};

// A header line that makes the request's header about `bytes` long.
std::string filler_header(std::size_t bytes) {
    // Name, separator and line end add 12 bytes: 7 * 1024 gives a line of 7180 bytes, which is
    // still served, and 9 * 1024 one of 9228, which is refused.
    return "X-Filler: " + std::string(bytes, 'f') + "\r\n";
}

// Requests whose header alone is sent: a body longer than the server would ever read is
// announced but never sent, and each is still answered.
TEST_F(FrontEndServerTest, EveryRequestHeaderIsAnsweredWhateverBodyItAnnounces) {
    auto server = FrontEndServer::start(resolver, 0);
    ASSERT_TRUE(server.has_value()) << server.error().detail;
    const std::string host = "Host: " + local_host((*server)->port()) + "\r\n";
    // 2097152 is 2 MiB. 18446744073709551615 is 2^64-1, the largest length 64 bits can hold, and
    // is refused like any other body; one more cannot be represented and makes the header itself
    // bad. Each request already carries the server's Host, so a row with a Host line sends two,
    // which is a bad request. Without a body the connection survives that, as the next request's
    // start is still known; with an announced body it closes.
    const AnnouncedCase cases[] = {
        {"GET / HTTP/1.1", "Content-Length: 2097152\r\n", http::status::payload_too_large, false},
        {"HEAD / HTTP/1.1", "Content-Length: 18446744073709551615\r\n", http::status::payload_too_large,
         false},
        {"POST / HTTP/1.1", "Content-Length: 2097152\r\n", http::status::method_not_allowed, false},
        {"PUT /x HTTP/1.1", "Content-Length: 18446744073709551615\r\n", http::status::method_not_allowed,
         false},
        {"GET / HTTP/1.1", "Host: attacker.example\r\n", http::status::bad_request, true},
        {"POST / HTTP/1.1", "Host: attacker.example\r\nContent-Length: 2097152\r\n",
         http::status::bad_request, false},
        {"GET / HTTP/1.1", "Content-Length: 18446744073709551616\r\n", http::status::bad_request, false},
        {"HEAD / HTTP/1.1", "Content-Length: 5\r\nContent-Length: 6\r\n", http::status::bad_request, false},
        // Where a body whose last coding is not chunked ends cannot be known.
        {"GET / HTTP/1.1", "Transfer-Encoding: identity\r\n", http::status::bad_request, false},
        {"POST / HTTP/1.1", "Transfer-Encoding: gzip\r\n", http::status::bad_request, false},
        {"GET / HTTP/1.1", "Transfer-Encoding: chunked, identity\r\n", http::status::bad_request, false},
        {"POST / HTTP/1.1", "Transfer-Encoding: gzip, chunked\r\n", http::status::method_not_allowed, false},
        {"GET / HTTP/1.1", filler_header(7 * 1024), http::status::ok, true},
        {"GET / HTTP/1.1", filler_header(9 * 1024), http::status::request_header_fields_too_large, false},
    };
    for (const auto& c : cases) {
        // The last line end is the empty line that closes the header; without it the server would
        // go on waiting for more header lines.
        const std::string request = std::string(c.request_line) + "\r\n" + host + c.headers + "\r\n";
        // Cut short so that a failing filler row does not print thousands of letters.
        const std::string shown = request.substr(0, 120);
        asio::io_context io;
        auto socket = connect_to(io, asio::ip::address_v4::loopback(), (*server)->port());
        asio::write(socket, asio::buffer(request));
        boost::beast::flat_buffer buffer;
        http::response_parser<http::string_body> response;
        response.skip(request.starts_with("HEAD"));  // a HEAD answer carries no body
        boost::beast::error_code error;
        // An answer has to arrive although the announced body never does, so a server that waited
        // for the body first would fail here.
        http::read(socket, buffer, response, error);
        ASSERT_FALSE(error) << shown << error.message();
        EXPECT_EQ(response.get().result(), c.status) << shown;
        EXPECT_EQ(response.get().keep_alive(), c.keep_alive) << shown;
    }
}

// What follows a request whose end cannot be known is never taken for a request.
TEST_F(FrontEndServerTest, ARequestSmuggledBehindAnUnframedBodyIsNotAnswered) {
    auto server = FrontEndServer::start(resolver, 0);
    ASSERT_TRUE(server.has_value()) << server.error().detail;
    const std::string host = "Host: " + local_host((*server)->port()) + "\r\n";
    // Both requests leave in one write, so the second may already lie in the server's buffer when
    // the first is refused. Dropping only the first request's header would leave "GET /smuggled"
    // next in line.
    const std::string requests = "POST / HTTP/1.1\r\n" + host + "Transfer-Encoding: identity\r\n\r\n" +
                                 "GET /smuggled HTTP/1.1\r\n" + host + "\r\n";
    asio::io_context io;
    auto socket = connect_to(io, asio::ip::address_v4::loopback(), (*server)->port());
    asio::write(socket, asio::buffer(requests));
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> first;
    http::read(socket, buffer, first);
    EXPECT_EQ(first.result(), http::status::bad_request);
    http::response<http::string_body> second;
    boost::beast::error_code error;
    http::read(socket, buffer, second, error);
    // end_of_stream means the connection was closed in order before any byte of a second answer. A
    // status other than 0 in the message is what the server answered instead.
    EXPECT_EQ(error, http::error::end_of_stream) << "answered " << second.result_int();
}

TEST_F(FrontEndServerTest, BeyondItsConnectionLimitTheServerClosesTheLongestIdleAndAnswersThePage) {
    // With 12 connections and room for 4, the first 8, numbers 0 to 7, have to be closed. The test
    // leaves the last 4 unchecked.
    constexpr std::size_t kLimit = 4;
    constexpr std::size_t kIdle = 12;
    FrontEndServerSettings settings;
    settings.max_connections = kLimit;
    auto server = FrontEndServer::start(resolver, 0, settings);
    ASSERT_TRUE(server.has_value()) << server.error().detail;
    asio::io_context io;
    // Keeps the client ends open, so that any close seen below comes from the server.
    std::vector<tcp::socket> idle;
    for (std::size_t i = 0; i < kIdle; ++i)
        idle.push_back(connect_to(io, asio::ip::address_v4::loopback(), (*server)->port()));

    // Accepted in the order they connected, so the first ones make room for the later ones.
    const auto deadline = std::chrono::steady_clock::now() + testing::kCloseDeadline;
    for (std::size_t i = 0; i < kIdle - kLimit; ++i) {
        EXPECT_TRUE(testing::closed_by_server(idle[i], deadline)) << "connection " << i;
    }
    // One more connection than before, made while the newest idle ones may still fill the limit:
    // it needs room made for it and still has to get the page.
    EXPECT_EQ(get(asio::ip::address_v4::loopback(), (*server)->port(), "/").body(), testing::kPage);
}

TEST_F(FrontEndServerTest, AnswersServerErrorWhenNothingResolves) {
    const auto script = testing::brotli_encode(testing::kScript);
    // The table holds a script and no page, so "/missing" finds neither a file of its own nor a
    // page to stand in for it.
    const AssetEntry entries[] = {{"/app.js", script, {}}};
    auto bare = std::make_shared<AssetResolver>(AssetTable(entries), std::nullopt);
    auto server = FrontEndServer::start(bare, 0);
    ASSERT_TRUE(server.has_value()) << server.error().detail;
    const auto response = get(asio::ip::address_v4::loopback(), (*server)->port(), "/missing");
    EXPECT_EQ(response.result(), http::status::internal_server_error);
    EXPECT_TRUE(response.body().empty());
}

TEST_F(FrontEndServerTest, RefusesToStartOnAPortAnotherProgramHolds) {
    asio::io_context io;
    // This constructor opens, binds and listens, so the port is really held by the time it is read
    // back below.
    tcp::acceptor holder(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    const auto taken = holder.local_endpoint().port();
    auto server = FrontEndServer::start(resolver, taken);
    ASSERT_FALSE(server.has_value());
    // A taken port is told apart from other failures, and the detail names the address and port
    // that could not be had.
    EXPECT_TRUE(server.error().port_taken);
    EXPECT_NE(server.error().detail.find("127.0.0.1 port " + std::to_string(taken)), std::string::npos)
        << server.error().detail;
}

// A program that is ending lets a new start have its port at once, even with answered
// connections of the window's page still closing.
TEST_F(FrontEndServerTest, AStoppedServerLeavesItsPortFreeForTheNextStart) {
    auto first = FrontEndServer::start(resolver, 0);
    ASSERT_TRUE(first.has_value()) << first.error().detail;
    const auto port = (*first)->port();
    // get asks for a close after the answer. The side that closes a TCP connection first keeps it
    // in TIME_WAIT for a while, and that state can block a plain bind to the same port.
    EXPECT_EQ(get(asio::ip::address_v4::loopback(), port, "/").result(), http::status::ok);
    asio::io_context io;
    auto idle = connect_to(io, asio::ip::address_v4::loopback(), port);
    // The single arrow reaches the owning pointer, not the server, so this destroys the server
    // while `idle` is still connected. A server's destruction has to give up its listening sockets
    // before it returns, or the next start would find the port taken.
    first->reset();

    auto next = FrontEndServer::start(resolver, port);
    ASSERT_TRUE(next.has_value()) << next.error().detail;
    EXPECT_EQ(get(asio::ip::address_v4::loopback(), port, "/").result(), http::status::ok);
}

TEST_F(FrontEndServerTest, RefusesToStartWhenOnlyTheIpv6LoopbackIsTaken) {
    asio::io_context io;
    tcp::acceptor holder(io);
    boost::system::error_code error;
    holder.open(tcp::v6(), error);
    if (!error) holder.set_option(asio::ip::v6_only(true), error);
    if (!error) holder.bind(tcp::endpoint(asio::ip::address_v6::loopback(), 0), error);
    if (error) GTEST_SKIP() << "no IPv6 loopback here";
    holder.listen();
    auto server = FrontEndServer::start(resolver, holder.local_endpoint().port());
    // Half a start is no start: with IPv4 alone, a client that resolves localhost to ::1 would
    // reach the program holding the other address.
    EXPECT_FALSE(server.has_value());
}

}  // namespace
}  // namespace brindmoor::adapters
