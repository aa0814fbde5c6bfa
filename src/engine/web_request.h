#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/picture.h"

namespace engine {

enum class WebMethod { Get, Post };

// What the body of a finished request is turned into.
enum class WebBody {
    Bytes,    // kept as received (text, JSON, archives)
    Picture,  // decoded as a PNG into `WebResponse::picture`
};

// One request to send. Addresses are http, https or file URLs; redirects
// may go to http and https only, so that a remote answer can never make the
// game read a local file.
struct WebRequest {
    std::string url{};
    WebMethod method = WebMethod::Get;
    // Each "Name: value".
    std::vector<std::string> headers{};
    std::string body{};
    WebBody expect = WebBody::Bytes;
    // Bounds on the whole transfer and on reaching the server, in real
    // seconds: the frame loop never waits for a request, but a request that
    // hangs must end with an error rather than keep its owner waiting.
    double timeoutSeconds = 60.0;
    double connectTimeoutSeconds = 15.0;
    // A longer answer is cut off with an error rather than filling memory.
    std::size_t maxResponseBytes = std::size_t{256} << 20;
    // When set, the body is handed here as it arrives, during the frame
    // start's poll, instead of being kept in WebResponse::body: something
    // read while it downloads (a video that plays as it comes). Returning
    // false stops the transfer with an error. Only for WebBody::Bytes.
    std::function<bool(std::span<const std::uint8_t>)> onBodyData{};
};

enum class WebResult {
    InProgress,
    Success,
    ConnectionError,      // never reached a server or the transfer broke (file reads too)
    ProtocolError,        // the server answered with status 400 or above
    DataProcessingError,  // the body was not what was expected (a picture that does not decode)
    Cancelled,            // its owner ended it
};

struct WebResponse {
    WebResult result = WebResult::InProgress;
    // The HTTP status; 0 for file reads and requests that got no answer.
    long status = 0;
    // Empty on success; else the reason in words, for the log.
    std::string error{};
    std::vector<std::uint8_t> body{};
    // Filled when a picture was asked for and decoded.
    std::optional<Picture> picture{};

    bool succeeded() const { return result == WebResult::Success; }
    std::string text() const { return std::string(body.begin(), body.end()); }
};

// Bytes received so far, and the total when the server announced one.
struct WebProgress {
    std::uint64_t received = 0;
    std::optional<std::uint64_t> total{};
    // 0 to 1; 0 while the total is unknown.
    double fraction() const {
        return total && *total > 0 ? static_cast<double>(received) / static_cast<double>(*total) : 0.0;
    }
};

// The address as a log line may show it: without its query and fragment,
// which may carry tokens, and without a user and password.
std::string urlForLog(std::string_view url);

// A file as a URL the request layer reads: the path made absolute and
// percent-encoded, so spaces and '#' in a folder name stay part of it.
std::string fileUrl(const std::filesystem::path& path);
// Every byte of `text` but the unreserved ones (A-Z a-z 0-9 - . _ ~) and
// those in `alsoKeep` as %XX, for a URL's path or query.
std::string percentEncode(std::string_view text, std::string_view alsoKeep = "");

}  // namespace engine
