#pragma once

// Bringing the account's ToneVault presets and liked ToneHarbor tones into the library.
// Every service call goes through the ToneHarbor port; every library change is one of the
// library's import jobs, run through ImportLibrary; failures become short texts and "app"
// lines in the diagnostic log.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "library/imports.hpp"
#include "toneharbor/toneharbor_port.hpp"

namespace brindmoor::toneharbor {

// The library side of an import. The two jobs run on the blocking pool and answer the
// library's error text, or the pool's description of a job that died.
class ImportLibrary {
  public:
    virtual ~ImportLibrary() = default;

    // The trimmed, non-empty cloud ids of the library's published status.
    virtual std::unordered_set<std::string> known_cloud_ids() const = 0;
    virtual boost::asio::awaitable<std::expected<library::VaultImportCounts, std::string>> import_vault_presets(
        std::vector<library::VaultPresetImport> entries) = 0;
    virtual boost::asio::awaitable<std::expected<std::uint64_t, std::string>> import_cloud_favorites(
        std::vector<library::CloudFavoriteImport> entries) = 0;
};

struct VaultImported {
    std::uint64_t vault = 0;
    std::uint64_t already_in_library = 0;
    std::uint64_t favorites = 0;

    friend bool operator==(const VaultImported&, const VaultImported&) = default;
};
struct NothingInVault {
    friend bool operator==(const NothingInVault&, const NothingInVault&) = default;
};
struct VaultImportFailed {
    friend bool operator==(const VaultImportFailed&, const VaultImportFailed&) = default;
};
using VaultImportOutcome = std::variant<VaultImported, NothingInVault, VaultImportFailed>;

// {"kind":"imported","vault":N,"alreadyInLibrary":N,"favorites":N}, {"kind":"nothingInVault"}
// or {"kind":"failed"}.
std::string write_vault_import_outcome(const VaultImportOutcome& outcome);

template <class T>
using FetchResult = std::expected<T, std::string>;

// "unauthorized", "transport failure", or the service's own text.
std::string fetch_error_text(const CloudError& error);

// The most pages one scope is read to.
inline constexpr std::uint32_t kMaxScopePages = 200;
inline constexpr std::uint32_t kScopePageSize = 50;

// Every tone of the scope, page 1 upwards, 50 a page, until a page holds fewer (or more)
// than 50, repeats the previous page's ids, or the page limit is reached.
boost::asio::awaitable<FetchResult<std::vector<CloudTone>>> fetch_all_pages(ToneHarborPort& port,
                                                                            std::string token,
                                                                            BrowseScope scope);

boost::asio::awaitable<FetchResult<std::vector<CloudTone>>> fetch_liked_tones(ToneHarborPort& port,
                                                                              std::string token);

// The liked tones the library lacks, added as favourites; the number added.
boost::asio::awaitable<FetchResult<std::uint64_t>> import_liked_tones(ToneHarborPort& port,
                                                                      std::string token,
                                                                      ImportLibrary& library,
                                                                      const std::vector<CloudTone>& liked);

boost::asio::awaitable<VaultImportOutcome> import_from_tonevault(ImportLibrary& library, ToneHarborPort& port,
                                                                 std::string token);

}  // namespace brindmoor::toneharbor
