/*
 * Starts a program with its standard error on a pipe and follows it by polling: finished() drains
 * the pipe and asks waitpid without blocking, and waitFor() repeats that until a deadline. The
 * process id and the pipe's read end have one owner at a time, with -1 for none, so a move takes
 * them from its source. Letting go closes the pipe and hands a child not yet reaped to a waiting
 * thread.
 */
#include "engine/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <thread>
#include <utility>

extern char** environ;

namespace engine {
namespace {

constexpr std::size_t kErrorOutputKept = 4096;

}  // namespace

std::optional<ChildProcess> ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                                                std::string& error) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The copy made by dup2 does not inherit close-on-exec, so the child keeps its standard error
    // while both original pipe ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    pid_t pid = 0;
    const int failure = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (failure != 0) {
        ::close(pipe[0]);
        error = "cannot start " + program + ": " + std::strerror(failure);
        return std::nullopt;
    }
    ::fcntl(pipe[0], F_SETFL, ::fcntl(pipe[0], F_GETFL) | O_NONBLOCK);
    return ChildProcess(pid, pipe[0]);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      errorPipe_(std::exchange(other.errorPipe_, -1)),
      done_(other.done_),
      status_(other.status_),
      errorOutput_(std::move(other.errorOutput_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        release();
        pid_ = std::exchange(other.pid_, -1);
        errorPipe_ = std::exchange(other.errorPipe_, -1);
        done_ = other.done_;
        status_ = other.status_;
        errorOutput_ = std::move(other.errorOutput_);
    }
    return *this;
}

ChildProcess::~ChildProcess() { release(); }

void ChildProcess::release() {
    if (errorPipe_ >= 0) ::close(std::exchange(errorPipe_, -1));
    const pid_t pid = std::exchange(pid_, -1);
    // Once done_ is set the child has been reaped and the system may reuse its id, so it must not
    // be waited on again.
    if (pid < 0 || done_) return;
    // A thread that only waits touches nothing of ours, so it may outlive
    // the owner; it ends when the child does.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

void ChildProcess::readErrorOutput() {
    if (errorPipe_ < 0) return;
    char buffer[1024];
    while (true) {
        const ssize_t got = ::read(errorPipe_, buffer, sizeof buffer);
        if (got > 0) {
            // With 4000 bytes kept and 1024 read, room is 96 and only those are added. Later reads
            // add nothing but still empty the pipe, since a full one would block the child.
            const std::size_t room = kErrorOutputKept - std::min(kErrorOutputKept, errorOutput_.size());
            errorOutput_.append(buffer, std::min(room, static_cast<std::size_t>(got)));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // End of file comes only when no write end is open, which is why start() closes its own.
        if (got == 0) {
            ::close(errorPipe_);
            errorPipe_ = -1;
        }
        return;
    }
}

bool ChildProcess::finished() {
    if (done_) return true;
    readErrorOutput();
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    // Zero means the child still runs; an interrupted call is left to the next poll.
    if (ended == 0 || (ended < 0 && errno == EINTR)) return false;
    done_ = true;
    status_ = ended == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The child may have written more between the first read and its end.
    readErrorOutput();
    while (!errorOutput_.empty() && (errorOutput_.back() == '\n' || errorOutput_.back() == '\r')) errorOutput_.pop_back();
    return true;
}

bool ChildProcess::waitFor(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!finished()) {
        // Checked after finished(), so even a limit of zero polls once.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace engine
