#include "engine/detached_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace engine {

bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                   std::string& error) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The C library reports a failed exec (a missing program, say) as the
    // result of posix_spawnp itself, so no child needs inspecting for that.
    pid_t child = 0;
    const int failure = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failure != 0) {
        error = "cannot start " + program + ": " + std::strerror(failure);
        return false;
    }

    // A thread that only waits touches no state of the device, so it may
    // outlive the caller; it ends when the child does.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace engine
