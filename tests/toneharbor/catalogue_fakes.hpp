/*
 * Lets a test decide what the service answers and then read back what was asked of it. The test
 * fills the public result fields, the code under test awaits the port's coroutines, and these note
 * the call before they answer from the fields. Import jobs go to the LibraryController that the
 * test passes in, so a later call sees the tones an earlier one stored. No coroutine here waits
 * for anything, and access tokens are ignored, so a refused token has to be scripted as an error
 * result.
 */
#pragma once

// A scripted content service and a library whose import jobs run in place, for the import
// and the ToneHarbor commands.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "durud/codec/tone_json_writer.hpp"
#include "library/imports.hpp"
#include "library/library_fakes.hpp"
#include "library/tone_rules.hpp"
#include "toneharbor/toneharbor_port.hpp"
#include "toneharbor/tonevault_import.hpp"

namespace brindmoor::toneharbor::testing {

// The JSON text of a tone whose meta id is `meta_id`.
inline std::string preset_json(const std::string& meta_id) {
    std::string out;
    durud::serialize_tone_payload(library::testing::tone_with_amp("Twin", meta_id), out);
    return out;
}

// Without `preset_data` the tone has no content of its own, which is how a test forces the import
// to ask for the tone's detail.
inline CloudTone liked_tone(std::string id, std::optional<std::string> preset_data = std::nullopt) {
    return CloudTone{.id = std::move(id), .name = "Liked", .category = "Rock", .preset_data = std::move(preset_data)};
}

// Answers from the scripted values; every call is recorded as "<operation> <argument>".
class ScriptedCatalogue final : public ToneHarborPort {
  public:
    using Page = CloudResult<std::vector<CloudTone>>;

    boost::asio::awaitable<Page> search_presets(BrowseRequest request, std::optional<std::string>) override {
        calls.push_back("search " + std::to_string(request.page));
        // A search goes through the same script as a browse, with a default scope; only the
        // recorded call tells the two apart.
        co_return browse(BrowseScope{}, request);
    }
    boost::asio::awaitable<Page> browse_presets(BrowseScope scope, BrowseRequest request,
                                                std::optional<std::string>) override {
        calls.push_back("browse " + std::to_string(request.page));
        co_return browse(scope, request);
    }
    boost::asio::awaitable<CloudResult<CloudTone>> preset_detail(std::string id, std::optional<std::string>) override {
        calls.push_back("detail " + id);
        const auto found = details.find(id);
        // An id that was not scripted answers not_found, so a test needs an entry only for the
        // details that should succeed or fail in another way.
        co_return found == details.end() ? std::unexpected(CloudError::not_found()) : found->second;
    }
    boost::asio::awaitable<CloudResult<CloudToneLikeResult>> like_preset(std::string id, std::string) override {
        calls.push_back("like " + id);
        // The answer is fixed and nothing is remembered: a like changes neither `details` nor what
        // `browse` returns.
        co_return CloudToneLikeResult{.success = true, .num_likes = 1};
    }
    boost::asio::awaitable<CloudResult<CloudToneLikeResult>> unlike_preset(std::string id, std::string) override {
        calls.push_back("unlike " + id);
        co_return CloudToneLikeResult{.success = true, .num_likes = 0};
    }
    boost::asio::awaitable<CloudResult<std::vector<VaultBank>>> list_vault_banks(std::string) override {
        calls.push_back("banks");
        co_return banks;
    }
    boost::asio::awaitable<CloudResult<std::vector<VaultPreset>>> list_bank_presets(std::string bank_id,
                                                                                     std::string) override {
        calls.push_back("bank_presets " + bank_id);
        co_return presets_of(bank_presets, bank_id);
    }
    boost::asio::awaitable<CloudResult<std::vector<VaultPreset>>> fetch_preset_data(std::string bank_id,
                                                                                     std::vector<std::string> ids,
                                                                                     std::string) override {
        // Records how many ids were asked for, not which ones, as in "preset_data b1 2". The
        // answer is the bank's whole scripted list whatever the ids are.
        calls.push_back("preset_data " + bank_id + " " + std::to_string(ids.size()));
        co_return presets_of(preset_data, bank_id);
    }

    // A bank whose presets (each with data) are listed and fetched.
    void add_bank(std::string id, std::string name, std::vector<VaultPreset> presets) {
        // `banks` must hold a value here, so add the banks before scripting an error into it.
        // Adding an id twice lists the bank twice but replaces its presets. The id is copied
        // because the two maps below still need it.
        banks->push_back(VaultBank{._id = id, .name = std::move(name)});
        bank_presets[id] = presets;
        preset_data[id] = std::move(presets);
    }

    // Replace this to script pages or errors; left alone, it gives an empty first page, meaning no
    // liked tones.
    std::function<Page(const BrowseScope&, const BrowseRequest&)> browse = [](const BrowseScope&,
                                                                             const BrowseRequest&) -> Page {
        return std::vector<CloudTone>{};
    };
    std::map<std::string, CloudResult<CloudTone>> details;
    CloudResult<std::vector<VaultBank>> banks = std::vector<VaultBank>{};
    std::map<std::string, CloudResult<std::vector<VaultPreset>>> bank_presets;
    std::map<std::string, CloudResult<std::vector<VaultPreset>>> preset_data;
    std::vector<std::string> calls;

  private:
    static CloudResult<std::vector<VaultPreset>> presets_of(
        const std::map<std::string, CloudResult<std::vector<VaultPreset>>>& by_bank, const std::string& bank_id) {
        const auto found = by_bank.find(bank_id);
        // A bank without an entry reads as an empty list, not as an error; a failing bank needs an
        // unexpected value stored under its id. The explicit type gives both branches of the
        // conditional one common type.
        return found == by_bank.end() ? CloudResult<std::vector<VaultPreset>>(std::vector<VaultPreset>{})
                                      : found->second;
    }
};

// The library's import jobs run at once on the caller's thread.
class InPlaceImportLibrary final : public ImportLibrary {
  public:
    explicit InPlaceImportLibrary(std::shared_ptr<library::LibraryController> library)
        : library_(std::move(library)) {}

    std::unordered_set<std::string> known_cloud_ids() const override {
        // Worked out anew from the current status on each call, so a second import knows the cloud
        // ids that the first one added.
        return library::cloud_id_set(library_->current_status()->tones);
    }
    boost::asio::awaitable<std::expected<library::VaultImportCounts, std::string>> import_vault_presets(
        std::vector<library::VaultPresetImport> entries) override {
        // The size is noted before the entries are moved away, and also when there are none: a job
        // with no entries records 0.
        vault_jobs.push_back(entries.size());
        co_return library::import_vault_presets(*library_, std::move(entries));
    }
    boost::asio::awaitable<std::expected<std::uint64_t, std::string>> import_cloud_favorites(
        std::vector<library::CloudFavoriteImport> entries) override {
        // Keeps a copy, since the entries themselves are moved into the library on the next line.
        favorite_jobs.push_back(entries);
        co_return library::import_cloud_favorites(*library_, std::move(entries));
    }

    std::vector<std::size_t> vault_jobs;  // the number of entries of each vault job
    std::vector<std::vector<library::CloudFavoriteImport>> favorite_jobs;

  private:
    std::shared_ptr<library::LibraryController> library_;
};

}  // namespace brindmoor::toneharbor::testing
