#include "adapters/http/curl_transfer.hpp"

#include "adapters/http/header_rules.hpp"
#include "durud/diag/diag.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace brindmoor::adapters::detail {
namespace {

// Headers libcurl would add on its own; each is sent only when the request names it.
constexpr std::string_view automatic_headers[] = {"Accept", "Expect", "Content-Type"};

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool names(const std::vector<core::HttpHeader>& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& header) { return same_name(header.name, name); });
}

bool sends_body(const core::HttpRequest& request) {
    switch (request.method) {
        case core::HttpMethod::Get: return false;
        case core::HttpMethod::Delete: return !request.body.empty();
        default: return true;
    }
}

// The address without its query or fragment, which may carry what the user searched for.
std::string_view without_query(std::string_view url) {
    return url.substr(0, url.find_first_of("?#"));
}

}  // namespace

void initialise_curl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Transfer::Transfer(core::HttpRequest request, TransferLimits limits)
    : request_(std::move(request)), limits_(limits), easy_(curl_easy_init(), curl_easy_cleanup) {}

std::expected<std::unique_ptr<Transfer>, std::string> Transfer::prepare(core::HttpRequest request,
                                                                       TransferLimits limits) {
    if (auto problem = header_problem(request.headers)) {
        return std::unexpected(*problem);
    }
    if (request.method == core::HttpMethod::Get && !request.body.empty()) {
        return std::unexpected(std::string("a GET request carries no body"));
    }
    initialise_curl();
    std::unique_ptr<Transfer> transfer(new Transfer(std::move(request), limits));
    if (!transfer->easy_ || !transfer->add_header_lines()) {
        return std::unexpected(std::string("out of memory"));
    }
    transfer->configure();
    return transfer;
}

// The request's own headers, then blanks that switch off libcurl's additions.
// libcurl writes "Name;" as a header with an empty value and "Name:" as "do
// not send this header".
bool Transfer::add_header_lines() {
    auto append = [this](const std::string& line) {
        curl_slist* extended = curl_slist_append(header_lines_.get(), line.c_str());
        if (extended == nullptr) {
            return false;
        }
        (void)header_lines_.release();
        header_lines_.reset(extended);
        return true;
    };
    for (const auto& header : request_.headers) {
        if (!append(header.value.empty() ? header.name + ";" : header.name + ": " + header.value)) {
            return false;
        }
    }
    for (const auto name : automatic_headers) {
        if (!names(request_.headers, name) && !append(std::string(name) + ":")) {
            return false;
        }
    }
    return true;
}

void Transfer::configure() {
    CURL* handle = easy_.get();
    curl_easy_setopt(handle, CURLOPT_URL, request_.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // A transfer ended while its host name is still being looked up leaves the lookup's
    // thread to finish on its own rather than waiting for it: neither a cancelled call
    // nor a closing client waits on a DNS server that does not answer.
    curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L);
    // A connection of its own, closed at the end: on a reused connection that turns out
    // closed, libcurl would send the request again by itself, and a sign-in, a like or an
    // upload must never go out twice.
    curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_detail_);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, header_lines_.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, watch_head);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    // Refuses at once an answer that announces a longer body.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.max_body_bytes));
    if (limits_.timeout) {
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::max<std::int64_t>(limits_.timeout->count(), 1)));
    }
    if (sends_body(request_)) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request_.body.data());
    } else {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    if (request_.method != core::HttpMethod::Get && request_.method != core::HttpMethod::Post) {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, std::string(core::http_method_name(request_.method)).c_str());
    }
}

// Answering fewer bytes than handed over ends the transfer with a write error: the rest
// of a body past the cap is never read.
std::size_t Transfer::collect_body(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    if (transfer.response_.body.size() + bytes > transfer.limits_.max_body_bytes) {
        transfer.over_cap_ = true;
        return 0;
    }
    transfer.response_.body.append(data, bytes);
    return bytes;
}

// Notes the end of the final head (the blank line after a status of 200 or more), and
// there ends an exchange that does not read the body.
std::size_t Transfer::watch_head(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::string_view line(data, size * count);
    if (line != "\r\n" && line != "\n") {
        return line.size();
    }
    long status = 0;
    curl_easy_getinfo(transfer.easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    transfer.head_done_ = status >= 200;
    return transfer.head_done_ && !transfer.request_.read_body ? 0 : line.size();
}

std::string Transfer::cap_text() const {
    return "the answer's body passed the cap of " + std::to_string(limits_.max_body_bytes) + " bytes";
}

HttpOutcome Transfer::outcome(CURLcode result) {
    const bool ended_after_head = result == CURLE_WRITE_ERROR && head_done_ && !request_.read_body;
    if (result == CURLE_OK || ended_after_head) {
        long status = 0;
        curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
        response_.status = static_cast<std::uint16_t>(status);
        return std::move(response_);
    }
    if (over_cap_ || result == CURLE_FILESIZE_EXCEEDED) {
        diag::diag_log("http", "answer of " + std::string(without_query(request_.url)) + " stopped: " + cap_text(),
                       false);
        return std::unexpected(cap_text());
    }
    std::string text = curl_easy_strerror(result);
    if (error_detail_[0] != '\0') {
        text += ": ";
        text += error_detail_;
    }
    return std::unexpected(std::move(text));
}

}  // namespace brindmoor::adapters::detail
