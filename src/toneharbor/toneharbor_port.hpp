/*
 * Sets the boundary between the program and the content service: an abstract port of coroutine
 * calls, plus the plain values that go in and come out. Callers describe what to list with a
 * BrowseScope and a BrowseRequest and await a CloudResult, which carries either the data or a
 * CloudError. Expected failures are thus values to be checked, and all the value types compare by
 * content.
 */
#pragma once

// Parrow Gate's content service: the ToneHarbor catalogue and the account's ToneVault.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "toneharbor/cloud_tone.hpp"

namespace brindmoor::toneharbor {

// Best built through the factories, which keep kind and message in step: only Message carries
// text, and cloud_error_text shows that text to the user unchanged. A default-made error is a
// Transport one.
struct CloudError {
    enum class Kind : std::uint8_t { Unauthorized, NotFound, Message, Transport };
    Kind kind = Kind::Transport;
    std::string message{};  // Message only

    static CloudError unauthorized() { return {Kind::Unauthorized, {}}; }
    static CloudError not_found() { return {Kind::NotFound, {}}; }
    static CloudError text(std::string message) { return {Kind::Message, std::move(message)}; }
    static CloudError transport() { return {Kind::Transport, {}}; }

    friend bool operator==(const CloudError&, const CloudError&) = default;
};

template <class T>
using CloudResult = std::expected<T, CloudError>;

inline constexpr std::string_view kUnexpectedToneHarborText = "Unexpected response from ToneHarbor.";
inline constexpr std::string_view kUnexpectedToneVaultText = "Unexpected response from ToneVault.";

// Pages count from 1. The struct enforces no limits itself; browse_query is what replaces page 0
// and clamps the size.
struct BrowseRequest {
    std::optional<std::string> keyword{};
    std::uint32_t page = 1;
    std::uint32_t page_size = 20;

    friend bool operator==(const BrowseRequest&, const BrowseRequest&) = default;
};

// For Featured use the factory, which sets the kind and its collection together; the other kinds
// leave collection_id empty.
struct BrowseScope {
    enum class Kind : std::uint8_t { All, Featured, Liked, Created, Library };
    Kind kind = Kind::All;
    std::string collection_id{};  // Featured only

    static BrowseScope featured(std::string collection_id) { return {Kind::Featured, std::move(collection_id)}; }

    // Liked, Created and Library list the signed-in account's own tones.
    bool needs_token() const { return kind == Kind::Liked || kind == Kind::Created || kind == Kind::Library; }

    friend bool operator==(const BrowseScope&, const BrowseScope&) = default;
};

// Holds the like count along with the outcome, so the page can update its number without fetching
// the tone again.
struct CloudToneLikeResult {
    bool success = false;
    std::int64_t num_likes = 0;

    friend bool operator==(const CloudToneLikeResult&, const CloudToneLikeResult&) = default;
};

struct VaultBank {
    std::string _id;
    std::string name;

    friend bool operator==(const VaultBank&, const VaultBank&) = default;
};

struct VaultPreset {
    std::string _id;
    std::string bank_id;
    // Absent and empty are different states here, so test for presence before reading it.
    std::optional<std::string> preset_data{};
    std::string name;

    friend bool operator==(const VaultPreset&, const VaultPreset&) = default;
};

// Every operation ends with its result or one CloudError. Calls are independent and may
// run at the same time.
class ToneHarborPort {
  public:
    // Virtual so that an implementation can be destroyed through a pointer to this interface.
    virtual ~ToneHarborPort() = default;

    // Arguments are taken by value throughout: an awaitable starts only when awaited, and a
    // reference could by then point to something gone.
    virtual boost::asio::awaitable<CloudResult<std::vector<CloudTone>>> search_presets(
        BrowseRequest request, std::optional<std::string> token) = 0;
    // The token is optional because only some scopes need one; BrowseScope::needs_token tells
    // which.
    virtual boost::asio::awaitable<CloudResult<std::vector<CloudTone>>> browse_presets(
        BrowseScope scope, BrowseRequest request, std::optional<std::string> token) = 0;
    virtual boost::asio::awaitable<CloudResult<CloudTone>> preset_detail(std::string id,
                                                                         std::optional<std::string> token) = 0;
    // Liking, unliking and the vault calls take a plain token, so the caller must have one before
    // calling.
    virtual boost::asio::awaitable<CloudResult<CloudToneLikeResult>> like_preset(std::string id,
                                                                                 std::string token) = 0;
    virtual boost::asio::awaitable<CloudResult<CloudToneLikeResult>> unlike_preset(std::string id,
                                                                                   std::string token) = 0;
    virtual boost::asio::awaitable<CloudResult<std::vector<VaultBank>>> list_vault_banks(std::string token) = 0;
    virtual boost::asio::awaitable<CloudResult<std::vector<VaultPreset>>> list_bank_presets(std::string bank_id,
                                                                                             std::string token) = 0;
    // Takes several preset ids of one bank in a single call, which saves a call for each preset.
    virtual boost::asio::awaitable<CloudResult<std::vector<VaultPreset>>> fetch_preset_data(
        std::string bank_id, std::vector<std::string> preset_ids, std::string token) = 0;
};

}  // namespace brindmoor::toneharbor
