// The services put together: the data folder and its lock, the store, the
// services themselves and the HTTP listener in front of them.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "ad_catalogue.h"
#include "ad_service.h"
#include "ads_api.h"
#include "analytics_collector.h"
#include "api.h"
#include "deck_archives.h"
#include "engine/flag_values.h"
#include "http_listener.h"
#include "identity.h"
#include "player_services.h"
#include "services_server.h"
#include "served_files.h"
#include "settings_parts.h"
#include "sqlite_consent_store.h"
#include "sqlite_analytics_store.h"
#include "sqlite_store.h"

namespace scopa::services {
namespace {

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

// The data folder, made if missing (for its owner only: it holds password
// hashes), and locked.
int prepareFolder(const ServicesSettings& settings) {
    std::error_code error;
    std::filesystem::create_directories(settings.dataDir, error);
    if (error) throw ServicesStartError("cannot make the data folder " + settings.dataDir.string() + ": " + error.message());
    std::filesystem::permissions(settings.dataDir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
    return lockFolder(settings.dataDir);
}

AdCatalogue loadAds(const ServicesSettings& settings) {
    try {
        return AdCatalogue::load(settings.adsDir);
    } catch (const AdCatalogueError& problem) {
        throw ServicesStartError(std::string("the house ads: ") + problem.what());
    }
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
          identity(*store, identitySettings(settings), settings.clock),
          players(*store, identity, playerSettings(settings), settings.clock),
          analyticsStore(settings.dataDir / SqliteAnalyticsStore::kFileName),
          analytics(analyticsStore, settings.clock),
          consents(settings.dataDir / SqliteConsentStore::kFileName),
          ads(loadAds(settings), consents, settings.clockMs),
          adsApi(ads, ServedFiles(settings.adsDir), ServedFiles(settings.promoDir)),
          decks(settings.decksDir),
          api(identity, players, analytics, decks, settings, log, &adsApi),
          http(settings.http, routesOf(api), log) {}

    static HttpRoutes routesOf(Api& api) {
        return {[&api](const ApiRequest& request) { return api.handle(request); },
                [](const ApiRequest& request) { return Api::hashesPassword(request.path); }};
    }

    ServicesSettings settings;
    ServicesLog log;
    FolderLock lock;
    std::unique_ptr<SqliteStore> store;
    Identity identity;
    PlayerServices players;
    SqliteAnalyticsStore analyticsStore;
    AnalyticsCollector analytics;
    SqliteConsentStore consents;
    AdService ads;
    AdsApi adsApi;
    DeckArchives decks;
    Api api;
    HttpListener http;
    std::uint16_t port = 0;
};

ServicesServer::ServicesServer(ServicesSettings settings, engine::Log& log) {
    try {
        parts_ = std::make_unique<Parts>(std::move(settings), log);
    } catch (const StoreError& failure) {  // opening or loading the store
        throw ServicesStartError(failure.what());
    }
}

ServicesServer::~ServicesServer() { stop(); }

std::uint16_t ServicesServer::start() {
    // The addresses handed out are written against the listening address
    // unless told another, known only once bound: set before any request.
    parts_->port = parts_->http.start(parts_->settings.host, parts_->settings.port, [this](std::uint16_t port) {
        parts_->port = port;
        parts_->adsApi.setPublicUrl(parts_->settings.publicUrl.empty() ? baseUrl() : parts_->settings.publicUrl);
        if (!parts_->settings.publicUrl.empty()) return;
        parts_->players.setPublicUrl(baseUrl());
        const std::string& host = parts_->settings.host;
        if (host == "0.0.0.0" || host == "::") {
            parts_->log.warning("services: picture addresses are written against " + baseUrl() +
                                ", which no client can reach; set --services-public-url to the address clients use");
        }
    });
    return parts_->port;
}

void ServicesServer::stop() {
    if (parts_) parts_->http.stop();
}

std::string ServicesServer::baseUrl() const {
    return "http://" + engine::hostPort(parts_->settings.host, parts_->port);
}

PlayerServices& ServicesServer::players() { return parts_->players; }

}  // namespace scopa::services
