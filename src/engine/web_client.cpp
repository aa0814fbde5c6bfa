#include "engine/web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <utility>

#include "engine/idle.h"
#include "engine/png.h"

namespace engine {
namespace detail {

// One request from send() to its end. Shared by the client (while under way)
// and the caller's hold, so either may end first.
struct WebJob {
    WebClient* client = nullptr;  // null once no longer under way
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    WebRequest request;           // keeps the body alive while curl sends it
    WebResponse response;
    WebProgress progress;
    char errorText[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
    // With onBodyData: the bytes handed over, and whether it asked to stop.
    std::size_t streamed = 0;
    bool refused = false;
    // The callback form only.
    WebClient::Callback done;
    std::weak_ptr<const char> owner;
    bool hasOwner = false;

    ~WebJob() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

}  // namespace detail

namespace {

using detail::WebJob;

void initialiseCurlOnce() {
    // Safe from several threads at once in this libcurl; never undone, since
    // other devices of the process may still be using it.
    [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
}

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& job = *static_cast<WebJob*>(user);
    const std::size_t bytes = size * count;
    const std::size_t kept = job.request.onBodyData ? job.streamed : job.response.body.size();
    if (kept + bytes > job.request.maxResponseBytes) {
        job.tooLarge = true;
        return 0;  // anything short of `bytes` makes curl stop the transfer
    }
    if (job.request.onBodyData) {
        // An error's body (a JSON complaint) is no part of the stream.
        long status = 0;
        curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 400) return bytes;
        job.streamed += bytes;
        if (!job.request.onBodyData({reinterpret_cast<const std::uint8_t*>(data), bytes})) {
            job.refused = true;
            return 0;
        }
        return bytes;
    }
    job.response.body.insert(job.response.body.end(), data, data + bytes);
    return bytes;
}

int onProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t) {
    auto& job = *static_cast<WebJob*>(user);
    job.progress.received = static_cast<std::uint64_t>(downloaded);
    if (downloadTotal > 0) job.progress.total = static_cast<std::uint64_t>(downloadTotal);
    return 0;
}

long milliseconds(double seconds) { return static_cast<long>(std::max(seconds, 0.001) * 1000.0); }


void configure(WebJob& job) {
    CURL* easy = job.easy;
    const WebRequest& request = job.request;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &job);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &job);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(request.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "scopa");
    for (const std::string& header : request.headers) job.headers = curl_slist_append(job.headers, header.c_str());
    if (job.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job.headers);
    if (request.method == WebMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    }
}

// Turns curl's verdict into the response's result.
void conclude(WebJob& job, CURLcode code) {
    WebResponse& response = job.response;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &response.status);
    if (code != CURLE_OK) {
        response.result = WebResult::ConnectionError;
        if (job.refused) {
            response.error = "the body's reader stopped the transfer";
        } else if (job.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            response.error = "the answer is larger than the limit of " +
                             std::to_string(job.request.maxResponseBytes) + " bytes";
        } else {
            response.error = job.errorText[0] != '\0' ? job.errorText : curl_easy_strerror(code);
        }
        return;
    }
    if (response.status >= 400) {
        response.result = WebResult::ProtocolError;
        response.error = "HTTP status " + std::to_string(response.status);
        return;
    }
    if (job.request.expect == WebBody::Picture) {
        std::string error;
        std::optional<Image> image = decodePng(response.body, error);
        if (!image) {
            response.result = WebResult::DataProcessingError;
            response.error = "the answer is not a picture: " + error;
            return;
        }
        response.picture =
            Picture::whole(std::make_shared<const Image>(std::move(*image)), urlForLog(job.request.url));
        response.body = {};
    }
    response.result = WebResult::Success;
}

}  // namespace

std::string urlForLog(std::string_view url) {
    std::string shown(url.substr(0, url.find_first_of("?#")));
    // A user and password before the host ("https://user:secret@host/") go too.
    const std::size_t scheme = shown.find("://");
    const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t at = shown.find('@', hostStart);
    if (at != std::string::npos && at < shown.find('/', hostStart)) shown.erase(hostStart, at + 1 - hostStart);
    return shown;
}

std::string fileUrl(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) absolute = path;
    return "file://" + percentEncode(absolute.generic_string(), "/");
}

std::string percentEncode(std::string_view text, std::string_view alsoKeep) {
    std::string out;
    for (const unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || alsoKeep.find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

// --- WebTransfer -----------------------------------------------------------

WebTransfer::WebTransfer(WebTransfer&& other) noexcept : job_(std::move(other.job_)) {}

WebTransfer& WebTransfer::operator=(WebTransfer&& other) noexcept {
    if (this != &other) {
        cancel();
        job_ = std::move(other.job_);
    }
    return *this;
}

WebTransfer::~WebTransfer() { cancel(); }

bool WebTransfer::isDone() const { return !job_ || job_->response.result != WebResult::InProgress; }

const WebResponse& WebTransfer::response() const {
    static const WebResponse nothing{.result = WebResult::Cancelled, .error = "no request"};
    return job_ ? job_->response : nothing;
}

WebProgress WebTransfer::progress() const { return job_ ? job_->progress : WebProgress{}; }

void WebTransfer::cancel() {
    if (job_ && job_->client) job_->client->cancel(*job_);
}

// --- WebClient -------------------------------------------------------------

WebClient::WebClient(Device& device)
    : device_(device),
      multi_((initialiseCurlOnce(), curl_multi_init())),
      // With nothing under way a poll has nothing to do, and a headless run
      // may skip frames; a transfer under way runs on the real clock.
      frameStartHook_(device.addFrameStartHook([this] { poll(); },
                                               [this] { return active_.empty() ? kNoWork : kNextFrame; })) {
    assert(multi_ != nullptr);
}

WebClient::~WebClient() {
    device_.removeFrameStartHook(frameStartHook_);
    while (!active_.empty()) cancel(*active_.back());
    curl_multi_cleanup(multi_);
}

std::shared_ptr<WebJob> WebClient::start(WebRequest request) {
    auto job = std::make_shared<WebJob>();
    job->request = std::move(request);
    job->easy = curl_easy_init();
    const CURLMcode added =
        job->easy ? (configure(*job), curl_multi_add_handle(multi_, job->easy)) : CURLM_OUT_OF_MEMORY;
    if (added != CURLM_OK) {
        // Only a shortage of memory gets here; the request ends at once.
        device_.log().warning(std::string("web: cannot start a request: ") + curl_multi_strerror(added));
        job->response = {.result = WebResult::ConnectionError, .error = curl_multi_strerror(added)};
        if (job->easy) curl_easy_cleanup(std::exchange(job->easy, nullptr));
        return job;
    }
    job->client = this;
    active_.push_back(job);
    return job;
}

WebTransfer WebClient::send(WebRequest request) { return WebTransfer(start(std::move(request))); }

void WebClient::send(WebRequest request, const Lifetime& owner, Callback done) {
    std::shared_ptr<WebJob> job = start(std::move(request));
    job->done = std::move(done);
    job->owner = owner.watch();
    job->hasOwner = true;
    if (!job->client) {
        // Even a request that never started answers from the next poll,
        // never from inside send(), so callers see one order of events.
        job->client = this;
        active_.push_back(job);
    }
}

void WebClient::detach(WebJob& job) {
    if (job.easy) curl_multi_remove_handle(multi_, job.easy);
    job.client = nullptr;
    std::erase_if(active_, [&](const std::shared_ptr<WebJob>& entry) { return entry.get() == &job; });
}

void WebClient::cancel(WebJob& job) {
    if (job.response.result == WebResult::InProgress) {
        job.response.result = WebResult::Cancelled;
        job.response.error = "cancelled";
    }
    detach(job);
}

void WebClient::poll() {
    if (active_.empty()) return;
    // Callers whose owner has died are forgotten before any work is done for them.
    std::vector<std::shared_ptr<WebJob>> orphans;
    for (const auto& job : active_) {
        if (job->hasOwner && job->owner.expired()) orphans.push_back(job);
    }
    for (const auto& job : orphans) cancel(*job);

    int running = 0;
    curl_multi_perform(multi_, &running);
    std::vector<std::shared_ptr<WebJob>> finished;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        WebJob* job = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &job);
        conclude(*job, message->data.result);
        for (const auto& entry : active_) {
            if (entry.get() == job) finished.push_back(entry);
        }
    }
    // Requests that never started have no handle and are finished already.
    for (const auto& job : active_) {
        if (!job->easy) finished.push_back(job);
    }
    for (const auto& job : finished) detach(*job);
    // Callbacks last: one may send new requests or end other owners.
    for (const auto& job : finished) {
        if (job->done && !job->owner.expired()) job->done(job->response);
    }
}

namespace {

// Statics are made by default construction; the client needs its device.
struct WebClientSlot {
    std::unique_ptr<WebClient> client;
};

}  // namespace

WebClient& webClient(Device& device) {
    auto& slot = device.statics<WebClientSlot>();
    if (!slot.client) slot.client = std::make_unique<WebClient>(device);
    return *slot.client;
}

}  // namespace engine
