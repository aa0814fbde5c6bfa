#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace scopa::testing {

struct RawHttpAnswer {
    int status = 0;
    std::string head;  // the status line and the header fields
    std::string body;
};

// One HTTP/1.1 connection written byte by byte as a test or an attack wants
// it: from a chosen loopback address (127.0.0.1 and 127.0.1.1 count as two
// address groups), partial requests, slow sends. Every wait is bounded.
class RawHttpConnection {
public:
    using Clock = std::chrono::steady_clock;

    // `receiveBuffer` bytes, when given, bound what the system takes in for
    // the test before it reads (no growing buffer that would hide a slow
    // reader from the server).
    explicit RawHttpConnection(std::uint16_t port, const char* from = "127.0.0.1", int receiveBuffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        const int yes = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        open_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
                ::connect(fd_, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0;
    }
    ~RawHttpConnection() { ::close(fd_); }
    RawHttpConnection(const RawHttpConnection&) = delete;
    RawHttpConnection& operator=(const RawHttpConnection&) = delete;

    bool open() const { return open_; }
    // Every byte read so far, kept or dropped.
    std::size_t bytesReceived() const { return received_; }
    // A reader that waits this long after each read of at most 16 KiB.
    void pauseAfterEachRead(std::chrono::milliseconds pause) { pause_ = pause; }

    // False once the server has stopped reading (closed or reset the
    // connection); what it sent before can still be read.
    bool send(std::string_view bytes, std::chrono::milliseconds wait = std::chrono::milliseconds(5000)) {
        const auto deadline = Clock::now() + wait;
        while (open_ && sending_ && !bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(n));
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                if (!waitFor(POLLOUT, deadline)) return false;
            } else {
                sending_ = false;
            }
        }
        return open_ && sending_;
    }

    // The next whole answer (its body by Content-Length), or none when the
    // connection closes or `wait` runs out first.
    std::optional<RawHttpAnswer> answer(std::chrono::milliseconds wait = std::chrono::milliseconds(10000)) {
        return nextAnswer(wait, true);
    }
    // The next answer to a HEAD: its status line and header fields, whatever
    // length they announce, and no body.
    std::optional<RawHttpAnswer> answerToHead(std::chrono::milliseconds wait = std::chrono::milliseconds(10000)) {
        return nextAnswer(wait, false);
    }

    // Reads what has come (kept for answer()), waiting at most `wait`; false
    // when nothing came or the connection closed.
    bool receive(std::chrono::milliseconds wait) { return readSome(Clock::now() + wait); }

    // Whether the server closes the connection within `wait`, reading and
    // dropping whatever comes before.
    bool closedByServer(std::chrono::milliseconds wait) {
        const auto deadline = Clock::now() + wait;
        while (readSome(deadline)) input_.clear();
        return !open_;
    }

private:
    std::optional<RawHttpAnswer> nextAnswer(std::chrono::milliseconds wait, bool withBody) {
        const auto deadline = Clock::now() + wait;
        std::size_t headEnd;
        while ((headEnd = input_.find("\r\n\r\n")) == std::string::npos) {
            if (!readSome(deadline)) return std::nullopt;
        }
        RawHttpAnswer answer;
        answer.head = input_.substr(0, headEnd);
        if (answer.head.size() > 12) answer.status = std::stoi(answer.head.substr(9, 3));
        const std::size_t length = withBody ? contentLength(answer.head) : 0;
        while (input_.size() < headEnd + 4 + length) {
            if (!readSome(deadline)) return std::nullopt;
        }
        answer.body = input_.substr(headEnd + 4, length);
        input_.erase(0, headEnd + 4 + length);
        return answer;
    }

    static std::size_t contentLength(const std::string& head) {
        std::string lower = head;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t at = lower.find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::stoul(lower.substr(at + 17));
    }

    bool waitFor(short events, Clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd entry{fd_, events, 0};
        return ::poll(&entry, 1, static_cast<int>(left)) > 0;
    }

    // False when the connection closed or nothing came by the deadline.
    bool readSome(Clock::time_point deadline) {
        if (!open_ || !waitFor(POLLIN, deadline)) return false;
        char buffer[16384];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            open_ = false;
            return false;
        }
        input_.append(buffer, static_cast<std::size_t>(n));
        received_ += static_cast<std::size_t>(n);
        if (pause_.count() > 0) std::this_thread::sleep_for(pause_);
        return true;
    }

    int fd_ = -1;
    bool open_ = false;
    bool sending_ = true;
    std::string input_;
    std::size_t received_ = 0;
    std::chrono::milliseconds pause_{0};
};

}  // namespace scopa::testing
