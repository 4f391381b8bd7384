#include "adapters/http/curl_http_client.hpp"

#include "adapters/http/transfer_loop.hpp"

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace brindmoor::adapters {

namespace asio = boost::asio;
using detail::HttpOutcome;

namespace {

// Hands the outcome to the handler on the handler's own executor, which counts as busy
// until then. The cancellation slot is released first: the operation is over.
template <class Handler>
detail::Completion resume_on_own_executor(Handler handler) {
    auto slot = asio::get_associated_cancellation_slot(handler);
    auto work = asio::prefer(asio::get_associated_executor(handler), asio::execution::outstanding_work.tracked);
    return [handler = std::move(handler), work = std::move(work), slot](HttpOutcome outcome) mutable {
        asio::post(work, [handler = std::move(handler), slot, outcome = std::move(outcome)]() mutable {
            if (slot.is_connected()) slot.clear();
            std::move(handler)(std::move(outcome));
        });
    };
}

}  // namespace

// Starts one exchange for the handler that awaits it.
struct CurlHttpClient::StartTransfer {
    CurlHttpClient& client;

    template <class Handler>
    void operator()(Handler handler, core::HttpRequest request) const {
        auto slot = asio::get_associated_cancellation_slot(handler);
        detail::Completion complete = resume_on_own_executor(std::move(handler));
        const detail::TransferLimits limits{
            .timeout = request.timeout ? request.timeout : client.settings_.timeout,
            .max_body_bytes = request.max_body_bytes.value_or(client.settings_.max_body_bytes)};
        auto transfer = detail::Transfer::prepare(std::move(request), limits);
        if (!transfer) {
            complete(std::unexpected(std::move(transfer.error())));
            return;
        }
        const detail::TransferId id = client.loop_->next_id();
        // Assigned before the start, while nothing can complete the operation yet. The
        // request may be out already, so only cancellations that allow side effects end it.
        if (slot.is_connected()) {
            slot.assign([cancel = client.loop_->canceller(id)](asio::cancellation_type type) {
                if ((type & (asio::cancellation_type::terminal | asio::cancellation_type::partial)) !=
                    asio::cancellation_type::none) {
                    cancel();
                }
            });
        }
        client.loop_->start(id, std::move(*transfer), std::move(complete));
    }
};

CurlHttpClient::CurlHttpClient(HttpClientSettings settings)
    : settings_(settings), loop_(std::make_unique<detail::TransferLoop>()) {}

CurlHttpClient::~CurlHttpClient() = default;

void CurlHttpClient::close() {
    loop_->close();
}

std::shared_ptr<CurlHttpClient> open_http_client(runtime::Runtime& runtime, HttpClientSettings settings) {
    auto client = std::make_shared<CurlHttpClient>(settings);
    runtime.close_on_shutdown(client);
    return client;
}

asio::awaitable<HttpOutcome> CurlHttpClient::send(core::HttpRequest request) {
    return asio::async_initiate<const asio::use_awaitable_t<>&, void(HttpOutcome)>(StartTransfer{*this},
                                                                                   asio::use_awaitable,
                                                                                   std::move(request));
}

}  // namespace brindmoor::adapters
