#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "http_connection.h"

namespace scopa::services {

// The HTTP/1.1 server of the services: one event loop that accepts and holds
// every connection, worker threads that run the requests. The bounds of
// HttpLimits hold for every client; connections over the bound of their
// address group are answered 429 and closed. The listen queue is the
// system's (SOMAXCONN).
class HttpListener {
public:
    HttpListener(HttpLimits limits, HttpRoutes routes, ServicesLog& log);
    // Stops, if still running.
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Listens and starts the threads; the port listened on (the real one
    // for 0). `listening`, when given, hears that port before any request
    // is taken. Throws ServicesStartError when it cannot.
    std::uint16_t start(const std::string& host, std::uint16_t port,
                        const std::function<void(std::uint16_t port)>& listening = nullptr);
    // Stops accepting, closes the connections that wait or are still
    // sending their request, lets those being answered finish (within the
    // request time), and joins every thread.
    void stop();

private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
};

}  // namespace scopa::services
