// shared-stores start DIR | stop DIR
//
// The PostgreSQL cluster and the Redis server that the tests of the shared
// configuration use, one of each for a whole test run: `start` leaves a
// keeper process behind that runs both on free loopback ports and names
// them in DIR/stores.env; `stop` ends it. The keeper also ends by itself
// once the process that ran `start` (the test run) is gone, so an
// interrupted run leaves no server behind; the servers end with the keeper.
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "support/store_servers.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

volatile std::sig_atomic_t stopAsked = 0;

void askStop(int) { stopAsked = 1; }

bool alive(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

pid_t keeperOf(const fs::path& folder) {
    std::ifstream file(folder / "keeper.pid");
    pid_t pid = 0;
    file >> pid;
    return pid;
}

int stop(const fs::path& folder) {
    const pid_t keeper = keeperOf(folder);
    if (alive(keeper)) ::kill(keeper, SIGTERM);
    for (int n = 0; n < 300 && alive(keeper); ++n) std::this_thread::sleep_for(100ms);
    if (alive(keeper)) {
        std::cerr << "shared-stores: the keeper " << keeper << " did not stop\n";
        return 1;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}

// The keeper: runs the servers until asked to stop or until `run` is gone.
[[noreturn]] void keep(const fs::path& folder, pid_t run, int ready) {
    ::setsid();
    // The test run reads the starter's output to its end: the keeper holds
    // none of it open.
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(nothing, fd);
    std::signal(SIGTERM, askStop);
    std::signal(SIGINT, askStop);
    int status = 1;
    try {
        scopa::testing::ScratchPostgres postgres(folder / "postgres");
        scopa::testing::ScratchRedis redis(folder / "redis");
        std::ofstream(folder / "stores.env") << "postgres=" << postgres.conninfo() << "\nredis=" << redis.url() << "\n";
        const char ok = 1;
        if (::write(ready, &ok, 1) != 1) throw std::runtime_error("the starter is gone");
        ::close(ready);
        while (stopAsked == 0 && alive(run)) std::this_thread::sleep_for(200ms);
        status = 0;
    } catch (const std::exception& problem) {
        std::ofstream(folder / "keeper.log", std::ios::app) << problem.what() << "\n";
    }
    ::_exit(status);
}

int start(const fs::path& folder) {
    if (fs::exists(folder)) stop(folder);  // what an earlier run left
    fs::create_directories(folder);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return 1;
    const pid_t run = ::getppid();
    const pid_t keeper = ::fork();
    if (keeper < 0) return 1;
    if (keeper == 0) {
        ::close(pipe[0]);
        keep(folder, run, pipe[1]);
    }
    ::close(pipe[1]);
    std::ofstream(folder / "keeper.pid") << keeper << "\n";
    char ok = 0;
    if (::read(pipe[0], &ok, 1) != 1 || ok != 1) {
        std::ifstream log(folder / "keeper.log");
        std::cerr << "shared-stores: the servers did not start: " << log.rdbuf() << "\n";
        return 1;
    }
    std::ifstream names(folder / "stores.env");
    std::cout << names.rdbuf();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    if (command == "start") return start(argv[2]);
    if (command == "stop") return stop(argv[2]);
    std::cerr << "usage: shared-stores start DIR | stop DIR\n";
    return 2;
}
