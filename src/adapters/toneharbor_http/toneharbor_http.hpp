/*
 * Declares the HTTP implementation of the ToneHarbor port, whose operations are Boost.Asio
 * awaitables giving a value or a CloudError. Public calls build a URL and pass through a few
 * private fetch helpers, which all use the one shared exchange. An awaitable does no network work
 * until it is awaited, and it uses this object then, so the object must outlive it.
 */
#pragma once

// The ToneHarbor catalogue and the account's ToneVault over HTTPS. Stateless; every call
// is one request with the token as "JWT <token>" when it carries one. Logs nothing.

#include <memory>
#include <string>

#include "core/http_exchange.hpp"
#include "toneharbor/toneharbor_port.hpp"

namespace brindmoor::adapters {

class ToneharborHttp final : public toneharbor::ToneHarborPort {
  public:
    // `client` must give every request a 15-second limit.
    ToneharborHttp(std::shared_ptr<core::HttpExchange> client, std::string base_url);

    using Tones = toneharbor::CloudResult<std::vector<toneharbor::CloudTone>>;
    using Like = toneharbor::CloudResult<toneharbor::CloudToneLikeResult>;
    using Presets = toneharbor::CloudResult<std::vector<toneharbor::VaultPreset>>;

    // Arguments are taken by value so that the suspended coroutine owns them; references could
    // dangle before it resumes.
    boost::asio::awaitable<Tones> search_presets(toneharbor::BrowseRequest request,
                                                 std::optional<std::string> token) override;
    // `scope` selects the endpoint; a scope that needs a token fails as unauthorized without one.
    boost::asio::awaitable<Tones> browse_presets(toneharbor::BrowseScope scope, toneharbor::BrowseRequest request,
                                                 std::optional<std::string> token) override;
    boost::asio::awaitable<toneharbor::CloudResult<toneharbor::CloudTone>> preset_detail(
        std::string id, std::optional<std::string> token) override;
    boost::asio::awaitable<Like> like_preset(std::string id, std::string token) override;
    boost::asio::awaitable<Like> unlike_preset(std::string id, std::string token) override;
    boost::asio::awaitable<toneharbor::CloudResult<std::vector<toneharbor::VaultBank>>> list_vault_banks(
        std::string token) override;
    boost::asio::awaitable<Presets> list_bank_presets(std::string bank_id, std::string token) override;
    boost::asio::awaitable<Presets> fetch_preset_data(std::string bank_id, std::vector<std::string> preset_ids,
                                                      std::string token) override;

  private:
    // Collects the whole response; an empty optional means no answer arrived, which callers report
    // as a transport error.
    boost::asio::awaitable<std::optional<core::HttpResponse>> send(core::HttpRequest request);
    boost::asio::awaitable<Tones> fetch_tone_list(std::string url, std::optional<std::string> token);
    boost::asio::awaitable<Like> parse_like_result(core::HttpMethod method, std::string id, std::string token);
    template <class Record>
    boost::asio::awaitable<toneharbor::CloudResult<std::vector<Record>>> fetch_vault_list(std::string url,
                                                                                         std::string token);

    // Shared ownership keeps the exchange alive for as long as this object exists.
    std::shared_ptr<core::HttpExchange> client_;
    std::string base_url_;
};

}  // namespace brindmoor::adapters
