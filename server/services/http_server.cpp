// The one file that includes the HTTP server library: it turns its requests
// into ApiRequests and back, and owns its threads.
#include <httplib.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <thread>

#include "analytics_collector.h"
#include "api.h"
#include "engine/flag_values.h"
#include "identity.h"
#include "player_services.h"
#include "services_server.h"
#include "sqlite_analytics_store.h"
#include "sqlite_store.h"

namespace scopa::services {
namespace {

constexpr std::size_t kRequestsPerConnection = 10'000;
constexpr int kReadTimeoutSeconds = 5;

// The services keep their data in memory as well as on disk, so two
// servers on one folder would each miss the other's changes: the first
// holds a lock on the folder for as long as it runs.
int lockFolder(const std::filesystem::path& folder) {
    const auto file = folder / "services.lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw ServicesStartError("cannot open " + file.string());
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        throw ServicesStartError("another server is using the data in " + folder.string());
    }
    return fd;
}

std::unique_ptr<SqliteStore> openStore(const ServicesSettings& settings) {
    auto store = std::make_unique<SqliteStore>(settings.dataDir / "services.sqlite");
    const auto title = store->titleId();
    if (!title) {
        store->setTitleId(settings.titleId);
    } else if (*title != settings.titleId) {
        throw ServicesStartError("the data in " + settings.dataDir.string() + " belongs to the title '" + *title +
                                 "', not to '" + settings.titleId + "'");
    }
    return store;
}

ApiRequest toApiRequest(const httplib::Request& request) {
    ApiRequest api;
    api.method = request.method;
    api.path = request.path;
    for (const auto& [name, value] : request.params) api.query.try_emplace(name, value);
    api.authorization = request.get_header_value("Authorization");
    api.sessionTicket = request.get_header_value("X-Session-Ticket");
    api.body = request.body;
    api.remoteAddress = request.remote_addr;
    return api;
}

// The data folder, made if missing (for its owner only: it holds password
// hashes), and locked.
int prepareFolder(const ServicesSettings& settings) {
    std::error_code error;
    std::filesystem::create_directories(settings.dataDir, error);
    if (error) throw ServicesStartError("cannot make the data folder " + settings.dataDir.string() + ": " + error.message());
    std::filesystem::permissions(settings.dataDir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
    return lockFolder(settings.dataDir);
}

struct FolderLock {
    explicit FolderLock(int descriptor) : fd(descriptor) {}
    ~FolderLock() { ::close(fd); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    int fd;
};

}  // namespace

struct ServicesServer::Parts {
    Parts(ServicesSettings settingsIn, engine::Log& engineLog)
        : settings(std::move(settingsIn)),
          log(engineLog),
          lock(prepareFolder(settings)),
          store(openStore(settings)),
          identity(*store, IdentitySettings{settings.passwordCost, settings.tokenLifetime}, settings.clock),
          players(*store, identity, PlayerServicesSettings{settings.titleId, settings.ticketLifetime}, settings.clock),
          analyticsStore(settings.dataDir / SqliteAnalyticsStore::kFileName),
          analytics(analyticsStore, settings.clock),
          api(identity, players, analytics, settings, log) {}

    ServicesSettings settings;
    ServicesLog log;
    FolderLock lock;
    std::unique_ptr<SqliteStore> store;
    Identity identity;
    PlayerServices players;
    SqliteAnalyticsStore analyticsStore;
    AnalyticsCollector analytics;
    Api api;
    httplib::Server http;
    std::thread listener;
    std::uint16_t port = 0;
};

ServicesServer::ServicesServer(ServicesSettings settings, engine::Log& log) {
    try {
        parts_ = std::make_unique<Parts>(std::move(settings), log);
    } catch (const StoreError& failure) {  // opening or loading the store
        throw ServicesStartError(failure.what());
    }
    auto& parts = *parts_;
    const int threads = parts.settings.httpThreads;
    parts.http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    parts.http.set_payload_max_length(kMaxBodyBytes);
    parts.http.set_keep_alive_max_count(kRequestsPerConnection);
    parts.http.set_keep_alive_timeout(parts.settings.keepAlive.count());
    parts.http.set_read_timeout(kReadTimeoutSeconds);
    parts.http.set_write_timeout(kReadTimeoutSeconds);
    parts.http.set_tcp_nodelay(true);

    const auto serve = [&parts](const httplib::Request& request, httplib::Response& response) {
        const ApiResponse answer = parts.api.handle(toApiRequest(request));
        response.status = answer.status;
        if (answer.retryAfterSeconds > 0) response.set_header("Retry-After", std::to_string(answer.retryAfterSeconds));
        response.set_content(answer.body, answer.contentType);
    };
    parts.http.Get(".*", serve);
    parts.http.Post(".*", serve);
    // What the library answers by itself (a malformed request, a body over
    // the bound, another method) gets the same JSON error shape.
    parts.http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return;
        const std::string message = response.status == 413   ? "the body is larger than 16384 bytes"
                                    : response.status == 404 ? "no such request"
                                    : response.status == 400 ? "malformed request"
                                                             : "refused by the HTTP server";
        response.set_content(Api::errorBody(response.status, message), "application/json");
    });
}

ServicesServer::~ServicesServer() { stop(); }

std::uint16_t ServicesServer::start() {
    auto& parts = *parts_;
    const auto& settings = parts.settings;
    int port = settings.port;
    if (settings.port == 0) {
        port = parts.http.bind_to_any_port(settings.host);
    } else if (!parts.http.bind_to_port(settings.host, settings.port)) {
        port = -1;
    }
    if (port <= 0) throw ServicesStartError("cannot listen on " + settings.host + ":" + std::to_string(settings.port));
    parts.port = static_cast<std::uint16_t>(port);
    parts.listener = std::thread([&parts] { parts.http.listen_after_bind(); });
    // The library's stop() does nothing until its loop has started (this
    // version has no wait for it), so a stop right after start would be
    // lost: wait for the loop. Connections made meanwhile wait in the
    // listen queue.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!parts.http.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) throw ServicesStartError("the HTTP server did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return parts.port;
}

void ServicesServer::stop() {
    if (!parts_ || !parts_->listener.joinable()) return;
    parts_->http.stop();
    parts_->listener.join();
}

std::string ServicesServer::baseUrl() const {
    return "http://" + engine::hostPort(parts_->settings.host, parts_->port);
}

PlayerServices& ServicesServer::players() { return parts_->players; }

}  // namespace scopa::services
