// The real server in a child process with few file descriptors, as when another local
// account opens connection after connection: the server stays within its descriptors,
// keeps answering the page, and a run of failed accepts neither spins nor floods the log.

#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "adapters/web_server/asset_fixture.hpp"
#include "adapters/web_server/front_end_server.hpp"
#include "adapters/web_server/loopback_client.hpp"
#include "durud/diag/diag.hpp"

namespace brindmoor::adapters {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

std::string open_descriptor_count() {
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir("/proc/self/fd"), ::closedir);
    if (!folder) return "unknown";
    int count = -1;  // the folder's own descriptor
    while (const dirent* entry = ::readdir(folder.get())) count += entry->d_name[0] != '.';
    return std::to_string(count);
}

std::string server_log_lines() {
    std::istringstream lines(diag::diag_snapshot());
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("front-end server") != std::string::npos) kept += line + "\n";
    }
    return kept;
}

// The server runs in a child process limited to `limit` descriptors; the test asks it
// things over a pipe, one command byte each, answered by text ending in a NUL byte.
class ServerInLimitedChild {
  public:
    ServerInLimitedChild(rlim_t limit, FrontEndServerSettings settings) {
        int commands[2];
        int answers[2];
        EXPECT_EQ(::pipe(commands), 0);
        EXPECT_EQ(::pipe(answers), 0);
        child_ = ::fork();
        if (child_ == 0) {
            ::close(commands[1]);
            ::close(answers[0]);
            serve(limit, std::move(settings), commands[0], answers[1]);
        }
        ::close(commands[0]);
        ::close(answers[1]);
        to_child_ = commands[1];
        from_child_ = answers[0];
        const std::string port = ask('p');
        std::from_chars(port.data(), port.data() + port.size(), port_);
    }
    ~ServerInLimitedChild() {
        ask('q');
        ::close(to_child_);
        ::close(from_child_);
        int status = 0;
        ::waitpid(child_, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }
    ServerInLimitedChild(const ServerInLimitedChild&) = delete;
    ServerInLimitedChild& operator=(const ServerInLimitedChild&) = delete;

    std::uint16_t port() const { return port_; }

    // 'p' the port; 'f' how many descriptors are open; 'x' use up every descriptor;
    // 'r' give them back; 'l' the server's log lines; 'q' stop.
    std::string ask(char command) {
        if (::write(to_child_, &command, 1) != 1) return "no child";
        std::string answer;
        char c = 0;
        while (::read(from_child_, &c, 1) == 1 && c != '\0') answer.push_back(c);
        return answer;
    }

  private:
    [[noreturn]] static void serve(rlim_t limit, FrontEndServerSettings settings, int commands, int answers) {
        const rlimit few{limit, limit};
        if (::setrlimit(RLIMIT_NOFILE, &few) != 0) ::_exit(3);
        const testing::AssetFixture fixture;
        auto resolver = std::make_shared<AssetResolver>(fixture.table(), std::string("default-src 'self'"));
        auto server = FrontEndServer::start(resolver, 0, std::move(settings));
        if (!server) ::_exit(4);
        std::vector<int> hoard;
        for (char command = 0; ::read(commands, &command, 1) == 1 && command != 'q';) {
            std::string answer;
            if (command == 'p') answer = std::to_string((*server)->port());
            if (command == 'f') answer = open_descriptor_count();
            if (command == 'x') {
                for (int fd; (fd = ::dup(0)) >= 0;) hoard.push_back(fd);
            }
            if (command == 'r') {
                for (int fd : hoard) ::close(fd);
                hoard.clear();
            }
            if (command == 'l') answer = server_log_lines();
            answer.push_back('\0');
            if (::write(answers, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size()))
                ::_exit(5);
        }
        ::write(answers, "", 1);
        server->reset();
        ::_exit(0);
    }

    pid_t child_ = -1;
    int to_child_ = -1;
    int from_child_ = -1;
    std::uint16_t port_ = 0;
};

// The number in "(<n> failures since the last report)", or none.
std::optional<unsigned> reported_failures(const std::string& log) {
    const auto end = log.find(" failures since the last report)");
    if (end == std::string::npos) return std::nullopt;
    const auto start = log.rfind('(', end);
    unsigned count = 0;
    std::from_chars(log.data() + start + 1, log.data() + end, count);
    return count;
}

std::size_t lines_containing(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(FrontEndServerUnderADescriptorLimit, StaysWithinItsDescriptorsAndKeepsAnsweringThePage) {
    constexpr std::size_t kMaxConnections = 8;
    constexpr std::size_t kClients = 40;  // with the server's own descriptors, more than the limit allows
    FrontEndServerSettings settings;
    settings.max_connections = kMaxConnections;
    ServerInLimitedChild server(40, settings);
    const int before = std::stoi(server.ask('f'));
    const auto loopback = asio::ip::address_v4::loopback();

    asio::io_context io;
    std::vector<tcp::socket> clients;
    for (std::size_t i = 0; i < kClients; ++i)
        clients.push_back(testing::connect_to(io, loopback, server.port()));
    const auto deadline = std::chrono::steady_clock::now() + testing::kCloseDeadline;
    for (std::size_t i = 0; i < kClients - kMaxConnections; ++i) {
        ASSERT_TRUE(testing::closed_by_server(clients[i], deadline))
            << "connection " << i << " should have made room";
    }
    EXPECT_LE(std::stoi(server.ask('f')), before + static_cast<int>(kMaxConnections));
    EXPECT_EQ(testing::get(loopback, server.port(), "/").body(), testing::kPage);
    EXPECT_EQ(server.ask('l'), "") << "nothing failed";
}

TEST(FrontEndServerUnderADescriptorLimit, FailedAcceptsNeitherSpinNorFloodTheLog) {
    FrontEndServerSettings settings;
    settings.accept_failure_log_interval = 1s;
    ServerInLimitedChild server(64, settings);
    const auto loopback = asio::ip::address_v4::loopback();
    server.ask('x');

    // Queued by the system, but the server has no descriptor to take them with.
    asio::io_context io;
    std::vector<tcp::socket> waiting;
    for (int i = 0; i < 3; ++i) waiting.push_back(testing::connect_to(io, loopback, server.port()));

    // The second line about failed accepts comes once the interval has passed; a server
    // retrying at once would have failed hundreds of thousands of times by then.
    std::string log;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!reported_failures(log) && std::chrono::steady_clock::now() < deadline) {
        ::poll(nullptr, 0, 20);
        log = server.ask('l');
    }
    const auto failures = reported_failures(log);
    ASSERT_TRUE(failures) << log;
    EXPECT_LT(*failures, 100u) << log;
    EXPECT_LE(lines_containing(log, "accept failed"), 3u) << log;
    EXPECT_NE(log.find("front-end server accept failed: Too many open files\n"), std::string::npos) << log;

    server.ask('r');
    EXPECT_EQ(testing::get(loopback, server.port(), "/").body(), testing::kPage);
}

}  // namespace
}  // namespace brindmoor::adapters
