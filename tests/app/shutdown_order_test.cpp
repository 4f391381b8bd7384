// A runtime that ends with work still under way: the threads that resume its tasks (an
// HTTP client's, the system bus's) end with it, so a late answer resumes nothing, and
// whatever a task held goes with the runtime.

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <future>
#include <memory>

#include "adapters/http/curl_http_client.hpp"
#include "app/amp_start_up.hpp"
#include "runtime/runtime.hpp"
#include "runtime/spawn.hpp"
#include "support/eventually.hpp"
#include "support/fake_bluez/fake_bluez.hpp"
#include "support/http/loopback_http_server.hpp"

namespace brindmoor::app {
namespace {

using brindmoor::testing::eventually;

TEST(ShutdownOrder, AnExchangeStillUnderWayEndsWithTheRuntime) {
    test::LoopbackHttpServer server;
    // The held request is answered only once a second one is open at the same time.
    server.set_handler([](const test::RecordedRequest& request) {
        test::ScriptedResponse response{.status = 200, .body = "late"};
        if (request.target == "/held") response.answer_once_open = 2;
        return response;
    });
    std::weak_ptr<adapters::CurlHttpClient> client_left;
    {
        runtime::Runtime runtime;
        auto client = adapters::open_http_client(runtime);
        client_left = client;
        // The task alone owns the client, as the assistant's turns and the sign-in restore do.
        runtime::spawn(runtime.executor(), "held_exchange",
                       [client = std::move(client), url = server.base_url() + "/held"]() -> boost::asio::awaitable<void> {
                           core::HttpRequest request{.url = url};
                           (void)co_await client->send(std::move(request));
                       });
        ASSERT_TRUE(server.wait_for([](const test::Traffic& traffic) { return traffic.open == 1; }));
    }
    EXPECT_TRUE(client_left.expired()) << "the client and its thread outlived the runtime";

    // Now the held request is answered too, to a client that is gone.
    adapters::CurlHttpClient other;
    std::promise<bool> answered;
    boost::asio::io_context context;
    boost::asio::co_spawn(context, other.send(core::HttpRequest{.url = server.base_url() + "/other"}),
                          [&answered](std::exception_ptr, auto outcome) { answered.set_value(outcome.has_value()); });
    context.run();
    EXPECT_TRUE(answered.get_future().get());
    EXPECT_TRUE(server.wait_for([](const test::Traffic& traffic) { return traffic.open == 0; }));
}

TEST(ShutdownOrder, ALinkDroppingAfterTheRuntimeEndedResumesNothing) {
    brindmoor::testing::FakeBluez bluez;  // first: it points the system bus at itself
    bluez.add_adapter("hci0");
    std::weak_ptr<adapters::BleCentral> central_left;
    {
        runtime::Runtime runtime;
        auto central = bluez_central_opener(runtime)();
        central_left = central;
        auto listening = std::make_shared<std::atomic<bool>>(false);
        // The task alone owns the central, as the Bluetooth bring-up does, and waits for
        // the adapter's next event, which comes only after the runtime has ended.
        runtime::spawn(runtime.executor(), "adapter_events",
                       [central = std::move(central), listening]() -> boost::asio::awaitable<void> {
                           auto adapters = co_await central->adapters();
                           if (!adapters || adapters->empty()) co_return;
                           auto events = co_await adapters->front()->events();
                           if (!events) co_return;
                           listening->store(true);
                           (void)co_await (*events)->next();
                       });
        ASSERT_TRUE(eventually([&] { return listening->load(); }));
    }
    EXPECT_TRUE(central_left.expired()) << "the central and its bus thread outlived the runtime";
    bluez.set_powered("hci0", false);
}

}  // namespace
}  // namespace brindmoor::app
