#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace scopa::testing {

// A loopback port nothing listens on at the moment of asking.
inline std::uint16_t freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        throw std::runtime_error("no free loopback port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

// PostgreSQL refuses to run as root: as root, the servers run as the
// system's postgres user, which owns their folders.
struct ServerUser {
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    static ServerUser forPostgres() {
        ServerUser user;
        if (::geteuid() != 0) return user;
        const passwd* postgres = ::getpwnam("postgres");
        if (postgres == nullptr) throw std::runtime_error("running as root, and there is no postgres user to run PostgreSQL as");
        user.uid = postgres->pw_uid;
        user.gid = postgres->pw_gid;
        return user;
    }
};

// A program run as a child. With `dieWithParent`, it is sent SIGQUIT when
// the thread that started it ends, whatever way the test process goes:
// a test that crashes leaves no server behind.
class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const std::vector<std::string>& argv, const ServerUser& user, const std::filesystem::path& log, bool dieWithParent) {
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("cannot fork");
        if (pid_ == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            if (out >= 0) {
                ::dup2(out, STDOUT_FILENO);
                ::dup2(out, STDERR_FILENO);
            }
            ::setsid();
            if ((user.gid != ::getgid() && ::setgid(user.gid) != 0) || (user.uid != ::getuid() && ::setuid(user.uid) != 0)) ::_exit(126);
            // After the change of user, which would clear it.
            if (dieWithParent) {
                ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
                if (::getppid() != parent) ::_exit(1);
            }
            std::vector<char*> args;
            for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
    }
    ServerProcess(ServerProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
    ServerProcess& operator=(ServerProcess&& other) noexcept {
        std::swap(pid_, other.pid_);
        return *this;
    }
    ~ServerProcess() { stop(SIGKILL); }

    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }
    // Sends `signal` and waits (at most 20 s, then kills it) for the end.
    void stop(int signal = SIGTERM) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        for (int n = 0; n < 2000 && running(); ++n) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    // Waits (bounded) for a program that ends by itself; its exit status.
    int wait() {
        int status = 0;
        for (int n = 0; n < 6000; ++n) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        stop(SIGKILL);
        return 128;
    }

private:
    pid_t pid_ = -1;
};

inline std::filesystem::path postgresPrograms() {
    std::filesystem::path best;
    for (const auto& version : std::filesystem::directory_iterator("/usr/lib/postgresql")) {
        if (std::filesystem::exists(version.path() / "bin" / "postgres") && version.path() > best) best = version.path();
    }
    if (best.empty()) throw std::runtime_error("PostgreSQL's server is not installed (scripts/install-deps.sh installs it)");
    return best / "bin";
}

// The last lines a server wrote, for the message of its failure.
inline std::string tailOf(const std::filesystem::path& log) {
    std::ifstream file(log);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return text.size() > 1500 ? text.substr(text.size() - 1500) : text;
}

// Until `ready` holds, or the server ended, or 15 s went by.
template <class Ready>
void awaitServer(ServerProcess& server, const char* name, const std::filesystem::path& log, Ready ready) {
    for (int n = 0; n < 1500; ++n) {
        if (ready()) return;
        if (!server.running()) throw std::runtime_error(std::string(name) + " ended as it started:\n" + tailOf(log));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error(std::string(name) + " did not start within 15 s:\n" + tailOf(log));
}

// Whether something accepts connections on a loopback port.
inline bool accepts(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return open;
}

// A throw-away PostgreSQL cluster in `folder`: made by initdb, served on a
// free loopback port, without the waits for
// the disk a test has no use for. stop() and start() stop it as an
// operator would and start it again on the same data and port.
class ScratchPostgres {
public:
    explicit ScratchPostgres(std::filesystem::path folder, bool dieWithParent = true)
        : folder_(std::move(folder)), user_(ServerUser::forPostgres()), dieWithParent_(dieWithParent) {
        std::filesystem::create_directories(folder_);
        if (::chown(folder_.c_str(), user_.uid, user_.gid) != 0) throw std::runtime_error("cannot give " + folder_.string() + " to postgres");
        ServerProcess initdb({(postgresPrograms() / "initdb").string(), "-D", (folder_ / "data").string(), "-A", "trust", "-U", "postgres",
                              "-E", "UTF8", "--no-sync", "--no-instructions"},
                             user_, folder_ / "initdb.log", true);
        if (initdb.wait() != 0) throw std::runtime_error("initdb failed; see " + (folder_ / "initdb.log").string());
        port_ = freeLoopbackPort();
        start();
    }
    ~ScratchPostgres() { server_.stop(SIGINT); }

    void start() {
        // TCP only: a socket's path in a test's folder can pass the 107
        // bytes the system allows.
        server_ = ServerProcess({(postgresPrograms() / "postgres").string(), "-D", (folder_ / "data").string(), "-k", "", "-p",
                                 std::to_string(port_), "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c",
                                 "full_page_writes=off", "-c", "max_connections=400", "-c", "shared_buffers=64MB"},
                                user_, folder_ / "postgres.log", dieWithParent_);
        // Accepting is not yet taking logins: until it says it is ready.
        awaitServer(server_, "PostgreSQL", folder_ / "postgres.log", [&] {
            if (!accepts(port_)) return false;
            ServerProcess ready({(postgresPrograms() / "pg_isready").string(), "-q", "-h", "127.0.0.1", "-p", std::to_string(port_)}, user_,
                                folder_ / "ready.log", true);
            return ready.wait() == 0;
        });
    }
    // A fast shutdown: clients are cut off, as when an operator stops it.
    void stop() { server_.stop(SIGINT); }

    std::string conninfo(const std::string& database = "postgres") const {
        return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }
    std::uint16_t port() const { return port_; }

private:
    std::filesystem::path folder_;
    ServerUser user_;
    bool dieWithParent_;
    std::uint16_t port_ = 0;
    ServerProcess server_;
};

// A throw-away redis-server on a free loopback port that keeps nothing on
// disk: stopped and started again, it is empty.
class ScratchRedis {
public:
    explicit ScratchRedis(std::filesystem::path folder, bool dieWithParent = true) : folder_(std::move(folder)), dieWithParent_(dieWithParent) {
        std::filesystem::create_directories(folder_);
        port_ = freeLoopbackPort();
        start();
    }
    ~ScratchRedis() { server_.stop(SIGTERM); }

    void start() {
        server_ = ServerProcess({"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no",
                                 "--dir", folder_.string(), "--daemonize", "no"},
                                {}, folder_ / "redis.log", dieWithParent_);
        awaitServer(server_, "redis-server", folder_ / "redis.log", [&] { return accepts(port_); });
    }
    void stop() { server_.stop(SIGTERM); }

    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    std::uint16_t port() const { return port_; }

private:
    std::filesystem::path folder_;
    bool dieWithParent_;
    std::uint16_t port_ = 0;
    ServerProcess server_;
};

}  // namespace scopa::testing
