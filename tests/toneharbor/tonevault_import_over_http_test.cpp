// The ToneVault import against a loopback content service, through the real clients.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "adapters/http/curl_http_client.hpp"
#include "adapters/toneharbor_http/toneharbor_http.hpp"
#include "catalogue_fakes.hpp"
#include "durud/diag/diag.hpp"
#include "support/http/background_loop.hpp"
#include "support/http/loopback_http_server.hpp"
#include "support/http/run_await.hpp"  // keeps loopback calls off any proxy
#include "toneharbor/tonevault_import.hpp"

namespace brindmoor::toneharbor {
namespace {

using namespace std::chrono_literals;
using test::ScriptedResponse;

constexpr std::size_t kBanks = 10;

std::string bank_list() {
    std::string list;
    for (std::size_t bank = 0; bank < kBanks; ++bank) {
        list += (bank == 0 ? "" : ",") + std::string(R"({"_id":"b)") + std::to_string(bank) + R"(","name":"Bank"})";
    }
    return R"({"list":[)" + list + "]}";
}

TEST(TonevaultImportOverHttp, TheFirstFailingBankEndsTheImportAndClosesTheOtherReads) {
    test::LoopbackHttpServer server;
    server.set_handler([](const test::RecordedRequest& request) -> ScriptedResponse {
        if (request.target.starts_with("/v2/banks?")) return {.body = bank_list()};
        // Fails once the reads of the other banks and of the liked tones are all open.
        if (request.target == "/v2/banks_presets/b0") {
            return {.status = 500, .body = R"({"message":"Bank unavailable."})", .answer_once_open = kBanks + 1};
        }
        return ScriptedResponse::never_answering();
    });
    test::BackgroundLoop loop;
    // A long limit: only the failure can end the other reads in time.
    adapters::ToneharborHttp port(std::make_shared<adapters::CurlHttpClient>(adapters::HttpClientSettings{.timeout = 60s}),
                        server.base_url());
    auto library = library::new_library_controller(std::make_shared<library::testing::MemoryStore>(),
                                                   std::make_shared<library::testing::ManualClock>(),
                                                   std::make_shared<library::testing::CountingIds>());
    testing::InPlaceImportLibrary jobs{library};
    const auto log_start = diag::diag_snapshot().size();

    auto outcome = loop.spawn(import_from_tonevault(jobs, port, "tok"));

    ASSERT_EQ(outcome.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(outcome.get(), VaultImportOutcome(VaultImportFailed{}));
    EXPECT_TRUE(server.wait_for([](const test::Traffic& seen) { return seen.dropped_by_client == kBanks; }));
    EXPECT_TRUE(jobs.vault_jobs.empty());
    EXPECT_NE(diag::diag_snapshot().find("tonevault_import_failed error=Bank unavailable.", log_start),
              std::string::npos);
}

}  // namespace
}  // namespace brindmoor::toneharbor
