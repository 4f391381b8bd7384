#include "adapters/web_server/front_end_server.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>

#include "adapters/web_server/asset_fixture.hpp"

namespace brindmoor::adapters {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

class FrontEndServerTest : public ::testing::Test {
  protected:
    testing::AssetFixture fixture;
    std::shared_ptr<const AssetResolver> resolver =
        std::make_shared<AssetResolver>(fixture.table(), std::string("default-src 'self'"));

    static http::response<http::string_body> get(const asio::ip::address& address, std::uint16_t port,
                                                 std::string_view target) {
        asio::io_context io;
        tcp::socket socket(io);
        socket.connect(tcp::endpoint(address, port));
        http::request<http::empty_body> request(http::verb::get, target, 11);
        request.set(http::field::host, "localhost");
        request.keep_alive(false);
        http::write(socket, request);
        boost::beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(socket, buffer, response);
        return response;
    }
};

TEST_F(FrontEndServerTest, ServesThePageAndFilesOnBothLoopbackAddresses) {
    auto server = FrontEndServer::start(resolver, 0);
    ASSERT_TRUE(server.has_value()) << server.error();
    const auto port = (*server)->port();

    for (const auto& address : {asio::ip::address(asio::ip::address_v4::loopback()),
                                asio::ip::address(asio::ip::address_v6::loopback())}) {
        const auto page = get(address, port, "/index.html?x=1");
        EXPECT_EQ(page.result(), http::status::ok);
        EXPECT_EQ(page[http::field::content_type], "text/html");
        EXPECT_EQ(page[http::field::cache_control], "no-cache");
        EXPECT_EQ(page["Content-Security-Policy"],
                  "default-src 'self'; script-src 'self' " + std::string(testing::kScriptHash));
        EXPECT_FALSE(page[http::field::date].empty());
        EXPECT_EQ(page.body(), testing::kPage);
    }

    const auto script = get(asio::ip::address_v4::loopback(), port, "/assets/index-abcd1234.js");
    EXPECT_EQ(script.result(), http::status::ok);
    EXPECT_EQ(script[http::field::content_type], "text/javascript");
    EXPECT_EQ(script.count("Content-Security-Policy"), 0u);
    EXPECT_EQ(script.body(), testing::kScript);
}

TEST_F(FrontEndServerTest, ServesSeveralRequestsOnOneKeptAliveConnection) {
    auto server = FrontEndServer::start(resolver, 0);
    ASSERT_TRUE(server.has_value()) << server.error();
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), (*server)->port()));
    boost::beast::flat_buffer buffer;
    for (const char* target : {"/", "/assets/index-efgh5678.css", "/library/"}) {
        http::request<http::empty_body> request(http::verb::get, target, 11);
        http::write(socket, request);
        http::response<http::string_body> response;
        http::read(socket, buffer, response);
        EXPECT_EQ(response.result(), http::status::ok) << target;
    }
}

// Sockets of this process that a started child process would inherit.
std::vector<int> inheritable_sockets() {
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int descriptor = std::stoi(entry.path().filename().string());
        struct stat info {};
        if (fstat(descriptor, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
        if ((fcntl(descriptor, F_GETFD) & FD_CLOEXEC) == 0) found.push_back(descriptor);
    }
    return found;
}

TEST_F(FrontEndServerTest, KeepsItsSocketsOutOfChildProcesses) {
    const auto before = inheritable_sockets();
    auto server = FrontEndServer::start(resolver, 0);
    ASSERT_TRUE(server.has_value()) << server.error();
    asio::io_context io;
    tcp::socket client(io);
    client.connect(tcp::endpoint(asio::ip::address_v4::loopback(), (*server)->port()));
    http::request<http::empty_body> request(http::verb::get, "/", 11);
    http::write(client, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(client, buffer, response);  // the server has accepted and answered by now

    std::vector<int> added;
    for (int descriptor : inheritable_sockets()) {
        if (descriptor != client.native_handle() && std::ranges::find(before, descriptor) == before.end()) {
            added.push_back(descriptor);
        }
    }
    EXPECT_TRUE(added.empty()) << "listening or accepted sockets would leak into child processes";
}

TEST_F(FrontEndServerTest, AnswersServerErrorWhenNothingResolves) {
    const auto script = testing::brotli_encode(testing::kScript);
    const AssetEntry entries[] = {{"/app.js", script, {}}};
    auto bare = std::make_shared<AssetResolver>(AssetTable(entries), std::nullopt);
    auto server = FrontEndServer::start(bare, 0);
    ASSERT_TRUE(server.has_value()) << server.error();
    const auto response = get(asio::ip::address_v4::loopback(), (*server)->port(), "/missing");
    EXPECT_EQ(response.result(), http::status::internal_server_error);
    EXPECT_TRUE(response.body().empty());
}

TEST_F(FrontEndServerTest, RefusesToStartOnAPortAnotherProgramHolds) {
    asio::io_context io;
    tcp::acceptor holder(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    const auto taken = holder.local_endpoint().port();
    auto server = FrontEndServer::start(resolver, taken);
    ASSERT_FALSE(server.has_value());
    EXPECT_NE(server.error().find("127.0.0.1 port " + std::to_string(taken)), std::string::npos)
        << server.error();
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
    EXPECT_FALSE(server.has_value());
}

}  // namespace
}  // namespace brindmoor::adapters
