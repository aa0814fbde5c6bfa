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
#include <vector>

#include <gtest/gtest.h>

namespace scopa::server::testing {

using namespace std::chrono_literals;

// A program as scripts run it: its standard output read through a pipe,
// standard error thrown away or read through the same pipe, every wait bounded.
class ChildProcess {
public:
    enum class Stderr { Discard, Capture };

    ChildProcess(const char* program, std::vector<std::string> arguments, Stderr stderrGoes = Stderr::Discard) {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (stderrGoes == Stderr::Capture) {
            posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        }
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& word : arguments) argv.push_back(word.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, program, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }

    // Everything it writes until it closes its output or the wait runs out.
    std::string readAll(std::chrono::milliseconds wait) {
        return readUntil(wait, [](const std::string&) { return false; });
    }
    // Standard output up to a line end, until it closes or the wait runs out.
    std::string readLine(std::chrono::milliseconds wait) {
        return readUntil(wait, [](const std::string& text) { return text.find('\n') != std::string::npos; });
    }
    // The exit status, or -1 when it did not exit in time.
    int waitForExit(std::chrono::milliseconds wait) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    void signal(int number) { ::kill(pid_, number); }

private:
    template <class Done>
    std::string readUntil(std::chrono::milliseconds wait, Done done) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!done(text) && std::chrono::steady_clock::now() < deadline) {
            pollfd entry{out_, POLLIN, 0};
            if (::poll(&entry, 1, 50) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    pid_t pid_ = 0;
    int out_ = -1;
    bool exited_ = false;
};

}  // namespace scopa::server::testing
