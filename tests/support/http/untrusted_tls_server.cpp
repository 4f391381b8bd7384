/*
 * Serves HTTPS with a certificate generated on the spot, to show whether a client refuses it. The
 * constructor builds the certificate, queues the first accept and starts the loop thread. Each
 * accepted connection becomes a heap object that moves from handshake to read to answer, kept
 * alive only by the handler of its pending operation. The served count rises only once a whole
 * request has been read through TLS.
 */
#include "support/http/untrusted_tls_server.hpp"

#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace brindmoor::test {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

namespace {

// These deleters free the OpenSSL objects even when a later step throws.
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct ExtensionDeleter {
    void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
};

// Turns OpenSSL's failure results into exceptions. They leave the server's constructor before its
// thread starts, so no thread is left unjoined.
void require(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test certificate: ") + what);
    }
}

// A one-hour certificate for the loopback names, signed by its own key.
void install_self_signed_certificate(asio::ssl::context& tls) {
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    require(key != nullptr, "key");
    std::unique_ptr<X509, CertificateDeleter> certificate(X509_new());
    require(certificate != nullptr, "certificate");
    X509* cert = certificate.get();
    // Versions count from zero, so 2 means X.509 v3, which the extension below needs.
    require(X509_set_version(cert, 2) == 1, "version");
    require(ASN1_INTEGER_set(X509_get_serialNumber(cert), 1) == 1, "serial");
    // Backdated by a minute so the certificate is already in force at the first handshake.
    require(X509_gmtime_adj(X509_getm_notBefore(cert), -60) != nullptr, "not before");
    require(X509_gmtime_adj(X509_getm_notAfter(cert), 3600) != nullptr, "not after");
    require(X509_set_pubkey(cert, key.get()) == 1, "public key");
    // Points into the certificate, which keeps ownership; the entry added below changes the
    // subject in place.
    X509_NAME* name = X509_get_subject_name(cert);
    require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                       reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0) == 1,
            "name");
    // Issuer equal to subject makes the certificate its own issuer.
    require(X509_set_issuer_name(cert, name) == 1, "issuer");
    std::unique_ptr<X509_EXTENSION, ExtensionDeleter> alt_names(
        X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"));
    // The certificate stores a copy, so the extension is still freed here.
    require(alt_names != nullptr && X509_add_ext(cert, alt_names.get(), -1) == 1, "alternative names");
    // Signing comes after all fields are set because the signature covers them. Success returns
    // the signature's size, hence the test for more than zero.
    require(X509_sign(cert, key.get(), EVP_sha256()) > 0, "signature");

    // The context takes its own references to certificate and key, so both locals may be released
    // on return.
    require(SSL_CTX_use_certificate(tls.native_handle(), cert) == 1, "use certificate");
    require(SSL_CTX_use_PrivateKey(tls.native_handle(), key.get()) == 1, "use key");
}

}  // namespace

namespace {

// One connection: handshake, read one request, answer "200 reached", close.
struct Exchange : std::enable_shared_from_this<Exchange> {
    Exchange(tcp::socket socket, asio::ssl::context& tls, std::atomic<int>& served)
        : stream(std::move(socket), tls), served(served) {}

    void start() {
        // The captured pointer keeps the exchange alive until the handler has run. On an error no
        // further step is started, so the last reference goes and the socket closes.
        stream.async_handshake(asio::ssl::stream_base::server, [self = shared_from_this()](auto error) {
            if (!error) self->read();  // else the client refused the certificate
        });
    }

    void read() {
        http::async_read(stream, buffer, request, [self = shared_from_this()](auto error, std::size_t) {
            if (!error) self->answer();
        });
    }

    void answer() {
        // Counted before the answer is written, so a client that has its answer finds itself in
        // requests_served().
        ++served;
        response.result(http::status::ok);
        response.version(11);
        response.body() = "reached";
        response.keep_alive(false);
        response.prepare_payload();
        // The empty handler exists to hold the exchange, and with it the response being sent,
        // until the write ends.
        http::async_write(stream, response, [self = shared_from_this()](auto, std::size_t) {});
    }

    asio::ssl::stream<tcp::socket> stream;
    std::atomic<int>& served;
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
};

}  // namespace

UntrustedTlsServer::UntrustedTlsServer()
    : tls_(asio::ssl::context::tls_server), acceptor_(context_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
    // Must precede the first accept, since each connection's TLS stream is built from this
    // context.
    install_self_signed_certificate(tls_);
    accept_next();
    thread_ = std::thread([this] { context_.run(); });
}

UntrustedTlsServer::~UntrustedTlsServer() {
    // Without the stop, the pending accept would keep run() busy and join() would hang.
    context_.stop();
    thread_.join();
}

std::string UntrustedTlsServer::base_url() const {
    return "https://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port());
}

void UntrustedTlsServer::accept_next() {
    acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
        if (error) return;
        serve(std::move(socket));
        // Queues the next accept, so one is pending at a time; an accept error ends the chain.
        accept_next();
    });
}

void UntrustedTlsServer::serve(tcp::socket socket) {
    // Shared ownership has to exist before start(), which calls shared_from_this(). The temporary
    // pointer then goes, leaving the handshake handler as owner.
    std::make_shared<Exchange>(std::move(socket), tls_, served_)->start();
}

}  // namespace brindmoor::test
