/*
 * Runs an update as two separate coroutines. check fetches the manifest and keeps it in found_
 * when its version is later; download_and_install works on a copy of what was kept. Both load over
 * fetch, which filters addresses and statuses. mutex_ guards found_ and is held only over
 * stretches without a co_await. Technical causes go to the log, while the caller gets a fixed
 * sentence.
 */
#include "updater/updater.hpp"

#include "durud/diag/diag.hpp"
#include "updater/base64.hpp"
#include "updater/minisign.hpp"
#include "updater/package_install.hpp"
#include "updater/signature_check.hpp"
#include "updater/signed_version.hpp"
#include "updater/update_address.hpp"
#include "updater/version_order.hpp"

namespace brindmoor::updater {
namespace {

constexpr std::string_view kLogTarget = "updater";

template <typename T>
std::expected<T, std::string> logged_failure(std::string_view what, std::string_view cause, const char* sentence) {
    diag::diag_log(kLogTarget, std::string(what) + ": " + std::string(cause), false);
    return std::unexpected(sentence);
}

}  // namespace

Updater::Updater(UpdaterOptions options, core::HttpExchange& http) : options_(std::move(options)), http_(http) {}

boost::asio::awaitable<std::expected<std::string, std::string>> Updater::fetch(const std::string& url,
                                                                               std::size_t limit) {
    // The configured endpoint and the package address named by the manifest both pass this test.
    if (!is_allowed_update_address(url, options_.allow_loopback_http)) {
        co_return std::unexpected("the address " + url + " is not allowed");
    }
    // Built apart from the co_await: GCC 12 mishandles a braced temporary there.
    core::HttpRequest request;
    request.url = url;
    request.timeout = options_.timeout;
    request.max_body_bytes = limit;
    auto response = co_await http_.send(std::move(request));
    if (!response) co_return std::unexpected(response.error());
    // Only 200 counts, so a 204 or a redirect status that reaches this point is a failure.
    if (response->status != 200) co_return std::unexpected("answered HTTP " + std::to_string(response->status));
    co_return std::move(response->body);
}

boost::asio::awaitable<std::expected<std::optional<AvailableUpdate>, std::string>> Updater::check() {
    using Answer = std::optional<AvailableUpdate>;
    auto text = co_await fetch(options_.endpoint, options_.manifest_limit);
    if (!text) co_return logged_failure<Answer>("fetching the release manifest", text.error(), kCheckFailed);
    auto manifest = parse_release_manifest(*text);
    if (!manifest) co_return logged_failure<Answer>("reading the release manifest", manifest.error(), kCheckFailed);
    const auto later = is_later_version(manifest->version, options_.current_version);
    // Empty when either version is unreadable, so a malformed configured current_version ends here
    // as well.
    if (!later) co_return logged_failure<Answer>("reading the release manifest", "unreadable version", kCheckFailed);

    // Taken after the last co_await: a coroutine may resume on another thread, and a std::mutex
    // must be unlocked by the thread that locked it.
    const std::lock_guard lock(mutex_);
    // Cleared before the verdict, so an update found earlier cannot be installed once a check
    // finds nothing later. The failures above return first and leave the earlier find in place.
    found_.reset();
    if (!*later) co_return Answer{};
    AvailableUpdate update{.version = manifest->version,
                           .current_version = options_.current_version,
                           .notes = manifest->notes,
                           .date = manifest->date};
    // Moved only now, as the answer above still copies its fields from the manifest.
    found_ = std::move(*manifest);
    co_return update;
}

boost::asio::awaitable<std::expected<void, std::string>> Updater::download_and_install() {
    std::optional<ReleaseManifest> manifest;
    {
        const std::lock_guard lock(mutex_);
        // A copy, so the lock is free before the download and a check running meanwhile can
        // replace found_ without disturbing this install.
        manifest = found_;
    }
    if (!manifest) co_return logged_failure<void>("installing", "no check has found an update", kInstallFailed);
    // Kept aside because the manifest is moved into install, and the log line after it still needs
    // the version.
    const std::string version = manifest->version;
    auto installed = co_await install(std::move(*manifest));
    if (!installed) co_return logged_failure<void>("installing the update", installed.error(), kInstallFailed);
    diag::diag_log(kLogTarget, "installed version " + version, false);
    co_return std::expected<void, std::string>{};
}

boost::asio::awaitable<std::expected<void, std::string>> Updater::install(ReleaseManifest manifest) {
    // Key and signature are read before anything is downloaded.
    const auto key = decode_configured_key(options_.public_key);
    if (!key) co_return std::unexpected(key.error());
    const auto signature_file = decode_base64(manifest.signature);
    if (!signature_file) co_return std::unexpected("the manifest's signature is not Base64");
    const auto signature = parse_signature_file(*signature_file);
    if (!signature) co_return std::unexpected(signature.error());
    // Read here, trusted only because verify_package checks the comment's signature
    // before the package may take the program's place.
    if (auto version =
            check_signed_version(signature->trusted_comment, manifest.version, options_.current_version);
        !version) {
        co_return std::unexpected(version.error());
    }

    auto package = co_await fetch(manifest.url, options_.package_limit);
    if (!package) co_return std::unexpected("fetching the package: " + package.error());
    // The signature is checked on the descriptor that install_package hands to the callback, not
    // on the string in memory. The callback refers to key and signature, which live in this
    // coroutine until the call returns.
    co_return install_package(options_.program, *package,
                              [&](int fd) { return verify_package(fd, *key, *signature); });
}

}  // namespace brindmoor::updater
