#include "adapters/http/curl_transfer.hpp"

#include "adapters/http/header_rules.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace brindmoor::adapters::detail {
namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderLines = std::unique_ptr<curl_slist, ListDeleter>;

// Headers libcurl would add on its own; each is sent only when the request names it.
constexpr std::string_view automatic_headers[] = {"Accept", "Expect", "Content-Type"};

void initialise_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool names(const std::vector<core::HttpHeader>& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& header) { return same_name(header.name, name); });
}

bool append(HeaderLines& lines, const std::string& line) {
    curl_slist* extended = curl_slist_append(lines.get(), line.c_str());
    if (extended == nullptr) {
        return false;
    }
    lines.release();
    lines.reset(extended);
    return true;
}

// The request's own headers, then blanks that switch off libcurl's additions.
// libcurl writes "Name;" as a header with an empty value and "Name:" as "do
// not send this header".
std::optional<HeaderLines> header_lines(const std::vector<core::HttpHeader>& headers) {
    HeaderLines lines;
    for (const auto& header : headers) {
        const auto line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
        if (!append(lines, line)) {
            return std::nullopt;
        }
    }
    for (const auto name : automatic_headers) {
        if (!names(headers, name) && !append(lines, std::string(name) + ":")) {
            return std::nullopt;
        }
    }
    return lines;
}

struct BodySink {
    std::string& body;
    std::optional<std::size_t> limit;
};

// Answering fewer bytes than handed over ends the transfer with a write error.
std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* sink) {
    auto& into = *static_cast<BodySink*>(sink);
    if (into.limit && into.body.size() + size * count > *into.limit) return 0;
    into.body.append(data, size * count);
    return size * count;
}

int check_abandon(void* abandon, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(abandon)->load() ? 1 : 0;
}

bool sends_body(const core::HttpRequest& request) {
    switch (request.method) {
        case core::HttpMethod::Get: return false;
        case core::HttpMethod::Delete: return !request.body.empty();
        default: return true;
    }
}

}  // namespace

std::expected<core::HttpResponse, std::string> perform_transfer(const core::HttpRequest& request,
                                                                std::optional<std::chrono::milliseconds> timeout,
                                                                const std::atomic<bool>& abandon) {
    if (auto problem = header_problem(request.headers)) {
        return std::unexpected(*problem);
    }
    if (request.method == core::HttpMethod::Get && !request.body.empty()) {
        return std::unexpected(std::string("a GET request carries no body"));
    }
    initialise_curl_once();
    EasyHandle easy(curl_easy_init());
    auto lines = header_lines(request.headers);
    if (!easy || !lines) {
        return std::unexpected(std::string("out of memory"));
    }
    CURL* handle = easy.get();
    core::HttpResponse response;
    BodySink sink{response.body, request.max_body_bytes};
    char error_detail[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_detail);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, lines->get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    if (request.max_body_bytes) {
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(*request.max_body_bytes));
    }
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, check_abandon);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &abandon);
    if (timeout) {
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(timeout->count(), 1)));
    }
    if (sends_body(request)) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    } else {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    if (request.method != core::HttpMethod::Get && request.method != core::HttpMethod::Post) {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, std::string(core::http_method_name(request.method)).c_str());
    }

    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK) {
        std::string text = curl_easy_strerror(result);
        if (error_detail[0] != '\0') {
            text += ": ";
            text += error_detail;
        }
        return std::unexpected(std::move(text));
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<std::uint16_t>(status);
    return response;
}

}  // namespace brindmoor::adapters::detail
