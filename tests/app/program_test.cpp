// The real program under Xvfb: what it serves on localhost:14701, the window it
// shows, a port held by another program, a second start, Ctrl+C, and closing the window
// while a service keeps the program waiting.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "adapters/web_server/loopback_client.hpp"
#include "app/program_process.hpp"
#include "app/x11_windows.hpp"
#include "support/secret_service/silent_secret_service.hpp"
#include "support/stalled_lookups/stalled_lookups.hpp"

namespace brindmoor::app {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using testing::ProgramProcess;

constexpr const char* kServedLine = "front end served on localhost port 14701";

// From a close to the end of the process, whatever a service does. The program itself
// takes well under a second; in a sanitized build on a busy machine GTK and WebKit alone
// may take a few seconds to go, while the waits this rules out took 15 s and more.
constexpr auto kPromptExit = std::chrono::seconds(5);

http::response<http::string_body> get(std::string_view target) {
    return adapters::testing::get(asio::ip::address_v4::loopback(), 14701, target);
}

std::string sha256_base64(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    std::array<unsigned char, 64> text{};
    const int written = EVP_EncodeBlock(text.data(), digest.data(), static_cast<int>(length));
    return std::string(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(written));
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class ProgramTest : public ::testing::Test {
  protected:
    std::filesystem::path home;
    std::map<std::string, std::string> environment;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "brindmoor-program-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home = pattern;
        environment = {{"HOME", home.string()},
                       {"XDG_STATE_HOME", (home / "state").string()},
                       {"XDG_DATA_HOME", (home / "data").string()},
                       {"XDG_CONFIG_HOME", (home / "config").string()},
                       {"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1"}};
    }

    void TearDown() override { std::filesystem::remove_all(home); }

    // For a case that times the exit. The sanitized build's leak scan at the end takes
    // seconds of its own on a busy machine, and holds the port meanwhile; a person's
    // program has none, so it is left out here (the other cases keep it). `more` are
    // further sanitizer options.
    void leave_out_the_exit_leak_scan(const std::string& more = "") {
        const char* inherited = std::getenv("ASAN_OPTIONS");
        environment["ASAN_OPTIONS"] =
            (inherited != nullptr ? std::string(inherited) + ":" : std::string()) + "detect_leaks=0" + more;
    }

    // Closes the program's window as a person does; the program must end at once all
    // the same, and a start right after must find port 14701 free.
    void close_and_start_again(ProgramProcess& program) {
        const auto window = testing::wait_for_window("Brindmoor");
        ASSERT_TRUE(window.has_value()) << program.output();
        const auto closed = std::chrono::steady_clock::now();
        testing::close_window(*window);
        const auto status = program.wait_for_exit();
        const auto took = std::chrono::steady_clock::now() - closed;
        ASSERT_TRUE(status.has_value()) << "the program still runs\n" << program.output();
        EXPECT_EQ(*status, 0) << program.output();
        EXPECT_LT(took, kPromptExit) << "the program ended "
                                     << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                                     << " ms after its window closed";

        ProgramProcess again(BRINDMOOR_PROGRAM, environment);
        EXPECT_TRUE(again.wait_for_line(kServedLine)) << again.output();
    }
};

TEST_F(ProgramTest, ServesTheFrontEndAndShowsItsWindow) {
    ProgramProcess program(BRINDMOOR_PROGRAM, environment);
    ASSERT_TRUE(program.wait_for_line(kServedLine)) << program.output();
    const auto window = testing::wait_for_window("Brindmoor");
    ASSERT_TRUE(window.has_value()) << program.output();
    // The page inside gets exactly 980 x 720 (the shell's window tests measure it);
    // the window may add a frame around it.
    EXPECT_GE(window->width, 980);
    EXPECT_GE(window->height, 720);

    const auto page = get("/index.html");
    const auto script_key = [&] {
        const auto start = page.body().find("src=\"") + 5;
        return page.body().substr(start, page.body().find('"', start) - start);
    }();
    const auto script = get(script_key);
    EXPECT_EQ(script.result(), http::status::ok);
    EXPECT_EQ(script[http::field::content_type], "text/javascript");
    EXPECT_EQ(script.count("Content-Security-Policy"), 0u);
    const std::string script_source = "'sha256-" + sha256_base64(script.body()) + "'";

    for (const char* target : {"/", "/index.html", "/index.html?x=1", "/library/", "/assets/missing.css"}) {
        const auto response = get(target);
        EXPECT_EQ(response.result(), http::status::ok) << target;
        EXPECT_EQ(response[http::field::content_type], "text/html") << target;
        EXPECT_EQ(response[http::field::cache_control], "no-cache") << target;
        EXPECT_EQ(response.body(), page.body()) << target;
        const std::string policy(response["Content-Security-Policy"]);
        EXPECT_EQ(occurrences(policy, "script-src"), 1u) << policy;
        EXPECT_NE(policy.find("; script-src 'self' " + script_source), std::string::npos) << policy;
        EXPECT_TRUE(
            policy.starts_with("default-src 'self' ipc: http://ipc.localhost; img-src 'self' https: data:; "
                               "style-src 'self' 'unsafe-inline'"))
            << policy;
    }

    const auto log_file = home / "state" / "com.brindmoor.tones" / "logs" / "brindmoor.log";
    struct stat info {};
    ASSERT_EQ(stat(log_file.c_str(), &info), 0) << log_file;
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ProgramTest, WithThePortHeldByAnotherProgramShowsAnErrorAndLoadsNoPage) {
    asio::io_context io;
    // reuse_address only lets the bind pass connections of earlier cases in TIME_WAIT.
    tcp::acceptor holder(io, tcp::endpoint(asio::ip::address_v4::loopback(), 14701), true);
    holder.non_blocking(true);

    ProgramProcess program(BRINDMOOR_PROGRAM, environment);
    ASSERT_TRUE(program.wait_for_line("Unable to spawn server")) << program.output();
    ASSERT_TRUE(
        program.wait_for_line("error shown: Brindmoor could not start because another program is using "
                              "port 14701 on this computer."))
        << program.output();
    EXPECT_EQ(program.output().find(kServedLine), std::string::npos);

    boost::system::error_code error;
    tcp::socket visitor(io);
    holder.accept(visitor, error);
    EXPECT_EQ(error, asio::error::would_block) << "the program must not load the other program's page";
}

TEST_F(ProgramTest, ASecondStartHandsItsLinkToTheRunningProgramAndEnds) {
    ProgramProcess first(BRINDMOOR_PROGRAM, environment);
    ASSERT_TRUE(first.wait_for_line(kServedLine)) << first.output();

    ProgramProcess second(BRINDMOOR_PROGRAM, environment, {"brindmoor://tone/abc123"});
    EXPECT_EQ(second.wait_for_exit(), 0) << second.output();
    EXPECT_EQ(second.output().find(kServedLine), std::string::npos);
    EXPECT_TRUE(first.wait_for_line("received 1 link from another start")) << first.output();
}

// As a desktop session's logout does with SIGTERM (the whole-program tests).
TEST_F(ProgramTest, CtrlCEndsTheProgramAsClosingItsWindowDoes) {
    ProgramProcess program(BRINDMOOR_PROGRAM, environment);
    ASSERT_TRUE(program.wait_for_line(kServedLine)) << program.output();
    program.send(SIGINT);
    EXPECT_EQ(program.wait_for_exit(), 0) << program.output();
    EXPECT_NE(program.output().find("front end no longer served"), std::string::npos) << program.output();
}

TEST_F(ProgramTest, ClosingTheWindowDoesNotWaitForAKeychainThatNeverAnswers) {
    test::SilentSecretService keychain;
    environment["DBUS_SESSION_BUS_ADDRESS"] = keychain.address();
    leave_out_the_exit_leak_scan();
    ProgramProcess program(BRINDMOOR_PROGRAM, environment);
    ASSERT_TRUE(program.wait_for_line(kServedLine)) << program.output();
    // The sign-in's restore at start waits on the keychain.
    ASSERT_TRUE(keychain.wait_for_open_sessions(1)) << program.output();

    close_and_start_again(program);
}

TEST_F(ProgramTest, ClosingTheWindowDoesNotWaitForAHostNameLookupThatNeverEnds) {
    environment["LD_PRELOAD"] = BRINDMOOR_STALLED_LOOKUPS_PRELOAD;
    environment[brindmoor::test::kStalledHostVariable] = BRINDMOOR_UPDATE_HOST;
    // The sanitizer runtime need not come first: nothing the preloaded file holds is checked.
    leave_out_the_exit_leak_scan(":verify_asan_link_order=0");
    // The update check must look up the update host itself, not a proxy the environment names.
    environment["no_proxy"] = "*";
    ProgramProcess program(BRINDMOOR_PROGRAM, environment);
    // The page's update check at start waits on the lookup.
    ASSERT_TRUE(program.wait_for_line(std::string("lookup of ") + BRINDMOOR_UPDATE_HOST + " stalled"))
        << program.output();

    close_and_start_again(program);
}

}  // namespace
}  // namespace brindmoor::app
