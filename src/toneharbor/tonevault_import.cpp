/*
 * Runs an import in two stages: the liked tones and the vault's banks are read concurrently, then
 * the library is changed by one job after the other, vault presets first. Reads report expected
 * failures as error texts in a FetchResult and unexpected ones as exceptions, and the two are
 * treated differently where the reads are joined. A failed vault read ends the import, while an
 * error text from the liked side is logged and costs the favourites alone. The coroutines hold the
 * port, the library and some lists by reference, so these must stay alive until the awaited import
 * ends.
 */
#include "toneharbor/tonevault_import.hpp"

#include <boost/asio/cancellation_type.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <unordered_map>
#include <utility>

#include "durud/codec/text_trim.hpp"
#include "durud/diag/diag.hpp"
#include "json/writer.hpp"
#include "library/transfer_time.hpp"

namespace brindmoor::toneharbor {
namespace {

using boost::asio::awaitable;

void log_app(std::string_view message) {
    diag::diag_log("app", message, true);
}

// Gives the scope's name for log lines; a value outside the enumerators falls out of the switch
// and is named "All".
std::string_view scope_name(BrowseScope::Kind kind) {
    switch (kind) {
        case BrowseScope::Kind::All: return "All";
        case BrowseScope::Kind::Featured: return "Featured";
        case BrowseScope::Kind::Liked: return "Liked";
        case BrowseScope::Kind::Created: return "Created";
        case BrowseScope::Kind::Library: return "Library";
    }
    return "All";
}

// Compares ids position by position: lists of different lengths are unequal, and so are the same
// ids in another order.
bool same_ids(const std::vector<CloudTone>& a, const std::vector<CloudTone>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CloudTone& x, const CloudTone& y) { return x.id == y.id; });
}

// One bank's presets with their data; no data request for a bank without presets.
awaitable<FetchResult<std::vector<VaultPreset>>> fetch_bank_presets(ToneHarborPort& port, std::string bank_id,
                                                                    std::string token) {
    auto listed = co_await port.list_bank_presets(bank_id, token);
    if (!listed) co_return std::unexpected(fetch_error_text(listed.error()));
    std::vector<std::string> ids;
    ids.reserve(listed->size());
    // The ids are moved out, so the listed presets must not be read for their ids afterwards.
    for (auto& preset : *listed) ids.push_back(std::move(preset._id));
    if (ids.empty()) co_return std::vector<VaultPreset>{};
    auto presets = co_await port.fetch_preset_data(std::move(bank_id), std::move(ids), std::move(token));
    if (!presets) co_return std::unexpected(fetch_error_text(presets.error()));
    co_return std::move(*presets);
}

// A parallel group's condition: the first operation that fails, by an exception or with
// an error text, cancels all the others, so a failure ends the wait at once.
struct CancelOthersOnFailure {
    template <class T>
    boost::asio::cancellation_type operator()(const std::exception_ptr& error, const FetchResult<T>& result) const {
        // A coroutine that throws delivers a default-constructed result, which for FetchResult is
        // a success, so the exception has to be tested as well as the error text. The type "all"
        // includes terminal cancellation, the kind spawned coroutines accept by default.
        return error || !result ? boost::asio::cancellation_type::all : boost::asio::cancellation_type::none;
    }
};

// The import's reads: a failed vault read ends them all, a failed liked read does not.
struct EndOnVaultFailure : CancelOthersOnFailure {
    using CancelOthersOnFailure::operator();
    // For the liked tones this non-template overload is preferred to the inherited template, which
    // the using-declaration keeps visible for the vault result. An error text is left for the
    // caller to handle; an exception still cancels the group.
    boost::asio::cancellation_type operator()(const std::exception_ptr& error,
                                              const FetchResult<std::vector<CloudTone>>&) const {
        return error ? boost::asio::cancellation_type::all : boost::asio::cancellation_type::none;
    }
};

// The presets of every bank, read at the same time; the first failure cancels the other
// reads and is the answer.
awaitable<FetchResult<std::vector<std::vector<VaultPreset>>>> fetch_all_banks(ToneHarborPort& port,
                                                                              const std::vector<VaultBank>& banks,
                                                                              std::string token) {
    if (banks.empty()) co_return std::vector<std::vector<VaultPreset>>{};
    const auto executor = co_await boost::asio::this_coro::executor;
    using Fetch = decltype(boost::asio::co_spawn(executor, fetch_bank_presets(port, "", ""), boost::asio::deferred));
    std::vector<Fetch> fetches;
    fetches.reserve(banks.size());
    for (const VaultBank& bank : banks) {
        // Deferred operations do not start until the group launches them. Each coroutine takes its
        // bank id and token by value, so it does not depend on the loop's variables.
        fetches.push_back(boost::asio::co_spawn(executor, fetch_bank_presets(port, bank._id, token),
                                                boost::asio::deferred));
    }
    // The group completes once each read has finished or been cancelled, so no read outlives this
    // frame. "order" lists indices by completion, whereas "failures" and "results" keep the order
    // of the banks.
    auto [order, failures, results] = co_await boost::asio::experimental::make_parallel_group(std::move(fetches))
                                          .async_wait(CancelOthersOnFailure{}, boost::asio::use_awaitable);
    // In completion order the first failure is the one that cancelled the rest.
    for (const std::size_t index : order) {
        // If index 2 of three fails first, order starts with 2 and its error is answered, not the
        // cancellations that follow at 0 and 1. The exception is tested first because its result
        // would look like an empty success.
        if (failures[index]) std::rethrow_exception(failures[index]);
        if (!results[index]) co_return std::unexpected(std::move(results[index].error()));
    }
    std::vector<std::vector<VaultPreset>> presets(banks.size());
    // The loop above has returned on any failure, so each result holds a value here and
    // presets[index] belongs to banks[index].
    for (std::size_t index = 0; index < banks.size(); ++index) presets[index] = std::move(*results[index]);
    co_return presets;
}

// Lists the banks, reads their presets and flattens them into one list in bank order. One failing
// read discards the whole result, so the caller gets a full list or an error text, never a part.
awaitable<FetchResult<std::vector<library::VaultPresetImport>>> fetch_vault_entries(ToneHarborPort& port,
                                                                                    std::string token) {
    auto banks = co_await port.list_vault_banks(token);
    if (!banks) co_return std::unexpected(fetch_error_text(banks.error()));
    auto presets = co_await fetch_all_banks(port, *banks, token);
    if (!presets) co_return std::unexpected(std::move(presets.error()));

    std::unordered_map<std::string, std::string> bank_names;
    // If a bank id is repeated, try_emplace keeps the first name.
    for (const VaultBank& bank : *banks) bank_names.try_emplace(bank._id, bank.name);
    std::vector<library::VaultPresetImport> entries;
    for (auto& bank_presets : *presets) {
        for (VaultPreset& preset : bank_presets) {
            // The category comes from the preset's own bank_id, not from the bank it was read
            // through; an id that was not listed leaves the preset without a category.
            const auto bank = bank_names.find(preset.bank_id);
            entries.push_back(library::VaultPresetImport{
                .id = std::move(preset._id),
                .name = std::move(preset.name),
                .category = bank == bank_names.end() ? std::nullopt : std::optional<std::string>(bank->second),
                .preset_data = std::move(preset.preset_data)});
        }
    }
    co_return entries;
}

std::optional<durud::DurudTonePayload> payload_of(const CloudTone& tone) {
    if (!tone.preset_data) return std::nullopt;
    return durud::read_tonevault_payload(*tone.preset_data, cloud_tone_fields(tone));
}

// The tone's payload from its own data, else from its detail; none when neither has one.
awaitable<FetchResult<std::optional<durud::DurudTonePayload>>> resolve_liked_payload(ToneHarborPort& port,
                                                                                     std::string token,
                                                                                     const CloudTone& tone) {
    // Data that is present but gives no payload is treated like missing data, so the detail is
    // requested in both cases.
    if (auto payload = payload_of(tone)) co_return payload;
    auto detail = co_await port.preset_detail(tone.id, token);
    if (detail) co_return payload_of(*detail);
    // NotFound means there is no payload and lets the caller skip this tone; other errors are
    // passed on and stop the favourites import.
    if (detail.error().kind == CloudError::Kind::NotFound) co_return std::nullopt;
    co_return std::unexpected(fetch_error_text(detail.error()));
}

// Name, category and update time come from the listed tone even when the payload came from its
// detail. The id is passed separately because the caller has trimmed it.
library::CloudFavoriteImport favorite_of(const CloudTone& tone, std::string cloud_id,
                                         durud::DurudTonePayload payload) {
    return library::CloudFavoriteImport{
        .cloud_updated_at = tone.updated_on ? library::parse_transfer_time(*tone.updated_on) : std::nullopt,
        .name = tone.name,
        .payload = std::move(payload),
        .cloud_id = std::move(cloud_id),
        .category = tone.category,
        .is_favorited = true};
}

}  // namespace

// NotFound shares the transport text, so a caller that must tell them apart has to look at the
// kind first, as resolve_liked_payload does.
std::string fetch_error_text(const CloudError& error) {
    switch (error.kind) {
        case CloudError::Kind::Unauthorized: return "unauthorized";
        case CloudError::Kind::Message: return error.message;
        case CloudError::Kind::NotFound:
        case CloudError::Kind::Transport: break;
    }
    return "transport failure";
}

// With 120 tones the pages hold 50, 50 and 20 and the third ends the loop; with exactly 100, an
// empty third page does. An error on a later page discards the tones already collected.
awaitable<FetchResult<std::vector<CloudTone>>> fetch_all_pages(ToneHarborPort& port, std::string token,
                                                               BrowseScope scope) {
    std::vector<CloudTone> tones;
    std::vector<CloudTone> previous;
    for (std::uint32_t page = 1;; ++page) {
        // Tested before the request, so page 201 is never asked for. The 200 full pages read by
        // then, 10,000 tones, are answered as a success and the cap shows only in the log.
        if (page > kMaxScopePages) {
            log_app("toneharbor_paging_capped scope=" + std::string(scope_name(scope.kind)) +
                    " pages=" + std::to_string(kMaxScopePages));
            co_return tones;
        }
        auto answer = co_await port.browse_presets(scope, BrowseRequest{.page = page, .page_size = kScopePageSize},
                                                   token);
        if (!answer) co_return std::unexpected(fetch_error_text(answer.error()));
        // A service that ignores the page number answers the same page for ever.
        if (page > 1 && same_ids(*answer, previous)) co_return tones;
        const bool full = answer->size() == kScopePageSize;
        tones.insert(tones.end(), answer->begin(), answer->end());
        if (!full) co_return tones;
        // The answer can be moved because its tones were copied into the list above; it is needed
        // for the next comparison.
        previous = std::move(*answer);
    }
}

awaitable<FetchResult<std::vector<CloudTone>>> fetch_liked_tones(ToneHarborPort& port, std::string token) {
    return fetch_all_pages(port, token, BrowseScope{.kind = BrowseScope::Kind::Liked});
}

// Filters the liked tones, resolves their payloads one at a time and hands them to the library in
// a single job. Nothing is written before the loop ends, so a failed detail request leaves the
// library without any of these favourites.
awaitable<FetchResult<std::uint64_t>> import_liked_tones(ToneHarborPort& port, std::string token,
                                                         ImportLibrary& library, const std::vector<CloudTone>& liked) {
    if (liked.empty()) co_return 0;
    const std::unordered_set<std::string> known = library.known_cloud_ids();
    std::unordered_set<std::string> seen;
    std::vector<library::CloudFavoriteImport> entries;
    for (const CloudTone& tone : liked) {
        std::string id(durud::trim_unicode_whitespace(tone.id));
        // Ids are compared trimmed, so "a" and " a " count as one tone and the first is used. The
        // id is recorded before its payload is resolved, so a repeat of a skipped tone is not
        // requested again.
        if (id.empty() || known.contains(id) || !seen.insert(id).second) continue;
        auto payload = co_await resolve_liked_payload(port, token, tone);
        if (!payload) co_return std::unexpected(std::move(payload.error()));
        // The outer level is the request's success, the inner one whether a payload exists; a tone
        // without one is logged and does not stop the others.
        if (!*payload) {
            log_app("toneharbor_favorite_skipped id=" + id);
            continue;
        }
        entries.push_back(favorite_of(tone, std::move(id), std::move(**payload)));
    }
    if (entries.empty()) co_return 0;
    co_return co_await library.import_cloud_favorites(std::move(entries));
}

// Joins both reads before the library is touched, then runs the two library jobs in turn. A
// failure on the favourites side after the vault job does not undo the presets already added.
awaitable<VaultImportOutcome> import_from_tonevault(ImportLibrary& library, ToneHarborPort& port,
                                                    std::string token) {
    const auto executor = co_await boost::asio::this_coro::executor;
    auto [order, liked_failure, liked, vault_failure, vault] =
        co_await boost::asio::experimental::make_parallel_group(
            boost::asio::co_spawn(executor, fetch_liked_tones(port, token), boost::asio::deferred),
            boost::asio::co_spawn(executor, fetch_vault_entries(port, token), boost::asio::deferred))
            .async_wait(EndOnVaultFailure{}, boost::asio::use_awaitable);
    // The vault is examined before the liked read because its failure cancels that read, whose
    // exception would then be a mere consequence.
    if (vault_failure) std::rethrow_exception(vault_failure);
    if (!vault) {
        log_app("tonevault_import_failed error=" + vault.error());
        co_return VaultImportFailed{};
    }
    // Unlike an error text, an exception from the liked read leaves the import here, before any
    // library change.
    if (liked_failure) std::rethrow_exception(liked_failure);
    // Taken now because the next statement moves the entries away.
    const bool vault_empty = vault->empty();
    auto counts = co_await library.import_vault_presets(std::move(*vault));
    if (!counts) {
        log_app("tonevault_import_failed error=" + counts.error());
        co_return VaultImportFailed{};
    }
    if (!liked) {
        log_app("toneharbor_favorites_fetch_failed error=" + liked.error());
        // An empty list makes import_liked_tones answer 0 without asking the library or the
        // service.
        liked = std::vector<CloudTone>{};
    }
    std::uint64_t favorites = 0;
    if (auto added = co_await import_liked_tones(port, token, library, *liked)) {
        favorites = *added;
    } else {
        log_app("toneharbor_favorites_import_failed error=" + added.error());
    }
    // A vault whose presets were all in the library still counts as imported, with 0 added. An
    // empty vault with no favourites added gives NothingInVault, even when the favourites failed.
    if (vault_empty && favorites == 0) co_return NothingInVault{};
    co_return VaultImported{.vault = counts->added, .already_in_library = counts->not_added, .favorites = favorites};
}

std::string write_vault_import_outcome(const VaultImportOutcome& outcome) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("kind");
    if (const auto* imported = std::get_if<VaultImported>(&outcome)) {
        writer.string("imported");
        writer.key("vault");
        writer.integer(imported->vault);
        writer.key("alreadyInLibrary");
        writer.integer(imported->already_in_library);
        writer.key("favorites");
        writer.integer(imported->favorites);
    } else {
        // The outcomes without counts write their kind alone.
        writer.string(std::holds_alternative<NothingInVault>(outcome) ? "nothingInVault" : "failed");
    }
    writer.end_object();
    return out;
}

}  // namespace brindmoor::toneharbor
