#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace brindmoor::test {

// An HTTPS server on 127.0.0.1 whose certificate is self-signed (made at
// construction, valid for 127.0.0.1 and localhost) and so trusted by no one.
// A client that checks certificates must refuse it; one that does not gets
// "200 reached" and is counted.
class UntrustedTlsServer {
public:
    UntrustedTlsServer();
    ~UntrustedTlsServer();
    UntrustedTlsServer(const UntrustedTlsServer&) = delete;
    UntrustedTlsServer& operator=(const UntrustedTlsServer&) = delete;

    // "https://127.0.0.1:<port>"
    std::string base_url() const;

    // Requests that got past the TLS handshake.
    int requests_served() const { return served_.load(); }

private:
    // Completion handlers rather than coroutines: g++ 12 misreads the coroutine frame's
    // allocation here as mismatched when optimising.
    void accept_next();
    void serve(boost::asio::ip::tcp::socket socket);

    boost::asio::io_context context_;
    boost::asio::ssl::context tls_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::atomic<int> served_{0};
    std::thread thread_;
};

}  // namespace brindmoor::test
