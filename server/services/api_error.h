#pragma once

#include <stdexcept>
#include <string>

namespace scopa::services {

// A request the services refuse: the HTTP status, a message for the caller's
// log, and for 429 the seconds to wait. Thrown before anything is stored, so
// a refused request changes nothing.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, const std::string& message, int retryAfterSeconds = 0)
        : std::runtime_error(message), status_(status), retryAfter_(retryAfterSeconds) {}
    int status() const { return status_; }
    int retryAfterSeconds() const { return retryAfter_; }

private:
    int status_;
    int retryAfter_;
};

inline ApiError badRequest(const std::string& message) { return ApiError(400, message); }
inline ApiError unauthorized(const std::string& message) { return ApiError(401, message); }
inline ApiError notFound(const std::string& message) { return ApiError(404, message); }

}  // namespace scopa::services
