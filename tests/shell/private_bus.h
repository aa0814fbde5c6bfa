/*
 * Runs a throwaway notification service in a child process and hands the tests what it records.
 * The constructor starts the child with pipes on its input and output, waits for a line "ready
 * <address>" and exports that address. Everything after that line is one JSON notification per
 * line; nextLine() cuts the stream into lines and received() adds them to a growing list. Nothing
 * is ever written to the input pipe, whose closing is the signal to stop. A failed start is
 * reported as a test failure but still leaves an object, so check up() before relying on it.
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scoped_environment.h"

extern char** environ;

namespace scopa::testing {

// A session bus of the test's own (dbus-run-session) with our notification
// recorder as its notification service, and DBUS_SESSION_BUS_ADDRESS
// pointing at it while it lives, for every program the test starts. The
// recorder reads its standard input from the test: when the test ends, in
// whatever way, the pipe closes, the recorder ends, and dbus-run-session
// ends the bus. The destructor waits for that, and kills what is left after
// five seconds.
class PrivateNotificationBus {
public:
    PrivateNotificationBus() {
        int input[2];
        int output[2];
        // Close-on-exec keeps the parent's ends out of the child. If the child inherited the write
        // end of its own input, closing ours would never give it an end of file. The copies made
        // by dup2 below do not carry the flag.
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // Group 0 means a new process group numbered after the child, so the destructor's
        // kill(-pid_) reaches the recorder and the bus too.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::vector<std::string> words{"dbus-run-session", "--", NOTIFICATION_RECORDER_PATH};
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const int failed = ::posix_spawnp(&pid_, "dbus-run-session", &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(input[0]);
        ::close(output[1]);
        // With the child's two ends closed here, the end of its programs shows up as end of file
        // on output_.
        input_ = input[1];
        output_ = output[0];
        if (failed != 0) {
            // After a failed spawn the value of pid_ is unspecified; -1 makes the destructor skip
            // the wait.
            pid_ = -1;
            ADD_FAILURE() << "cannot start dbus-run-session";
            return;
        }
        const std::string ready = nextLine(std::chrono::seconds(5));
        if (!ready.starts_with("ready ")) {
            ADD_FAILURE() << "the private bus did not come up: '" << ready << "'";
            return;
        }
        // Six is the length of "ready ".
        address_ = ready.substr(6);
        environment_.set("DBUS_SESSION_BUS_ADDRESS", address_);
    }

    ~PrivateNotificationBus() {
        if (input_ >= 0) ::close(input_);
        if (pid_ > 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            int status = 0;
            // With WNOHANG, 0 means the child is still running; its own number, or -1 on an error,
            // ends the loop.
            while (::waitpid(pid_, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ::kill(-pid_, SIGKILL);
                    ::waitpid(pid_, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // Closed last, so the recorder can still write while it is shutting down.
        if (output_ >= 0) ::close(output_);
    }

    PrivateNotificationBus(const PrivateNotificationBus&) = delete;
    PrivateNotificationBus& operator=(const PrivateNotificationBus&) = delete;

    bool up() const { return !address_.empty(); }

    // The notifications the service took, waiting at most `wait` for the
    // total to reach `count`.
    const std::vector<nlohmann::json>& received(std::size_t count, std::chrono::milliseconds wait) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (received_.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || output_ < 0) break;
            const std::string line = nextLine(left);
            // An empty line stands for a timeout or the end of the output, and the loop condition
            // above decides which.
            if (!line.empty()) received_.push_back(nlohmann::json::parse(line));
        }
        return received_;
    }

private:
    // Returns an empty string on a timeout or at the end of the output. A line that has only half
    // arrived stays in buffer_ for the next call.
    std::string nextLine(std::chrono::milliseconds wait) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (true) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || output_ < 0) return {};
            pollfd ready{output_, POLLIN, 0};
            // A timeout or an interrupting signal goes round again, where the time left is worked
            // out anew.
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            const ssize_t got = ::read(output_, chunk, sizeof chunk);
            if (got <= 0) {
                ::close(std::exchange(output_, -1));
                return {};
            }
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
    std::string address_;
    std::vector<nlohmann::json> received_;
    engine::testing::ScopedEnvironment environment_;
};

}  // namespace scopa::testing
