#pragma once

// The self-updater: asks the configured release manifest whether a later
// version exists, and installs only what the last check found, once its
// signature checks out against the configured key.

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "core/http_exchange.hpp"
#include "updater/release_manifest.hpp"

namespace brindmoor::updater {

struct UpdaterOptions {
    std::string endpoint;
    // Base64 of the minisign public-key file; empty refuses every install.
    std::string public_key;
    std::string current_version;
    // The running program's file, replaced by an install.
    std::filesystem::path program;
    // Test builds only: plain http to a loopback host.
    bool allow_loopback_http = false;
    std::chrono::milliseconds timeout{std::chrono::seconds(60)};
    std::size_t manifest_limit = std::size_t{1} << 20;
    std::size_t package_limit = std::size_t{512} << 20;
};

// What the page learns of an update; never its address.
struct AvailableUpdate {
    std::string version;
    std::string current_version;
    std::optional<std::string> notes;
    std::optional<std::string> date;
};

inline constexpr const char* kCheckFailed = "Could not check for updates.";
inline constexpr const char* kInstallFailed = "Could not install the update.";

class Updater {
  public:
    Updater(UpdaterOptions options, core::HttpExchange& http);

    // None when the manifest's version is not later than the running one.
    // Failures answer kCheckFailed; the cause goes to the diagnostic log.
    boost::asio::awaitable<std::expected<std::optional<AvailableUpdate>, std::string>> check();

    // Installs what the last check found. Failures answer kInstallFailed.
    boost::asio::awaitable<std::expected<void, std::string>> download_and_install();

  private:
    boost::asio::awaitable<std::expected<std::string, std::string>> fetch(const std::string& url, std::size_t limit);
    boost::asio::awaitable<std::expected<void, std::string>> install(ReleaseManifest manifest);

    UpdaterOptions options_;
    core::HttpExchange& http_;
    std::mutex mutex_;
    std::optional<ReleaseManifest> found_;
};

}  // namespace brindmoor::updater
