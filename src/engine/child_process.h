#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace engine {

// A program started with its arguments passed as they are, with no shell to
// reinterpret them, whose end the frame loop looks for without waiting on
// it: its exit status, and what it wrote to its standard error (the first
// 4 KiB), for the log. Standard input and output go to /dev/null. It runs
// with this process's environment. A child still running when its owner
// goes is left to finish and reaped then, never killed.
class ChildProcess {
public:
    // Looked up on PATH unless `program` holds a '/'. None, with the reason
    // in `error`, when it cannot be started.
    static std::optional<ChildProcess> start(const std::string& program, const std::vector<std::string>& arguments,
                                             std::string& error);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Whether it has ended, without waiting.
    bool finished();
    // Waits at most `limit` for it to end; whether it has.
    bool waitFor(std::chrono::milliseconds limit);

    // Once finished: its exit status, or -1 when a signal ended it.
    int exitStatus() const { return status_; }
    const std::string& errorOutput() const { return errorOutput_; }

private:
    ChildProcess(pid_t pid, int errorPipe) : pid_(pid), errorPipe_(errorPipe) {}
    void readErrorOutput();
    // Lets go of the child: still running, it is reaped when it ends.
    void release();

    pid_t pid_ = -1;
    int errorPipe_ = -1;
    bool done_ = false;
    int status_ = -1;
    std::string errorOutput_;
};

}  // namespace engine
