/*
 * Sends blocking HTTP requests through one libcurl handle and gathers each answer in an HttpReply.
 * Both get and post go through call, which sets the handle up afresh, lets two callbacks fill in
 * body and headers during the transfer, and sets the status last. A failed transfer throws
 * nothing: its status stays 0, though part of a body may have arrived. A client's requests share
 * its handle, so each thread needs a client of its own.
 */
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace scopa::services::testing {

struct HttpReply {
    long status = 0;  // 0 when no answer came
    std::string body;
    std::string retryAfter;  // the Retry-After header, if any
    // Every header field, by its name in lower case.
    std::map<std::string, std::string> headers;
    // The name must be given in lower case, as the keys are stored. A missing field and an empty
    // one both give an empty string.
    std::string header(const std::string& lowerCaseName) const {
        const auto it = headers.find(lowerCaseName);
        return it == headers.end() ? std::string() : it->second;
    }
    // Parsing does not throw: a malformed body gives a discarded value.
    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

// A blocking HTTP client for tests, over libcurl, with every wait bounded;
// from a loopback address of the test's choosing (127.0.0.1 and 127.0.1.1
// are two address groups).
class HttpClient {
public:
    explicit HttpClient(std::string from = "127.0.0.1") : from_(std::move(from)), curl_(curl_easy_init()) {}
    ~HttpClient() { curl_easy_cleanup(curl_); }
    // A copy would clean up the same handle a second time.
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpReply get(const std::string& url, const std::vector<std::string>& headers = {}) { return call("GET", url, "", headers); }
    HttpReply post(const std::string& url, const std::string& body, const std::vector<std::string>& headers = {}) {
        return call("POST", url, body, headers);
    }

    HttpReply call(const std::string& method, const std::string& url, const std::string& body, std::vector<std::string> headers) {
        HttpReply reply;
        // Clears the options of the last request, such as its POST body and the pointers into its
        // reply, but keeps open connections for reuse.
        curl_easy_reset(curl_);
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        const std::string source = "host!" + from_;
        // The "host!" prefix makes libcurl take the rest as an address or host name and never as
        // the name of a network interface.
        curl_easy_setopt(curl_, CURLOPT_INTERFACE, source.c_str());
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, 20'000L);
        // Keeps libcurl from using signals for its timeouts, which matters when several threads
        // run clients.
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &HttpClient::collect);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply.body);
        curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &HttpClient::header);
        curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &reply);
        if (method == "POST") {
            // libcurl does not copy the body, so it must live until the transfer is over. Setting
            // these fields also turns the request into a POST; any other method name is sent as a
            // GET.
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
            headers.push_back("Content-Type: application/json");
        }
        curl_slist* list = nullptr;
        for (const std::string& line : headers) list = curl_slist_append(list, line.c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, list);
        if (curl_easy_perform(curl_) == CURLE_OK) curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply.status);
        // The handle only points to this list, so it can be freed only after the transfer.
        curl_slist_free_all(list);
        return reply;
    }

private:
    static std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
        // A body may come in several pieces, hence the append. Returning less than was handed over
        // would make libcurl abort the transfer.
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    }
    static std::size_t header(char* data, std::size_t size, std::size_t count, void* out) {
        const std::string line(data, size * count);
        const std::size_t colon = line.find(':');
        // The status line and the blank line at the end come through here too, and are passed over
        // for want of a colon.
        if (colon == std::string::npos) return size * count;
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.pop_back();
        while (!value.empty() && value.front() == ' ') value.erase(value.begin());
        auto& reply = *static_cast<HttpReply*>(out);
        if (name == "retry-after") reply.retryAfter = value;
        // A field sent twice keeps its last value.
        reply.headers[name] = value;
        return size * count;
    }

    std::string from_;
    CURL* curl_;
};

}  // namespace scopa::services::testing
