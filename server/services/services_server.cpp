// The services put together: where their data is, the services themselves
// and the HTTP listener in front of them.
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

namespace scopa::services {
namespace {

// The ServicesServer constructor catches only StoreError, so a manifest that cannot be read has to
// become a ServicesStartError here, with "the house ads: " in front to say which part refused.
AdCatalogue loadAds(const ServicesSettings& settings) {
    try {
        return AdCatalogue::load(settings.adsDir);
    } catch (const AdCatalogueError& problem) {
        throw ServicesStartError(std::string("the house ads: ") + problem.what());
    }
}

}  // namespace

struct ServicesServer::Parts {
    // Only the first initialiser may touch settingsIn, which is moved from afterwards; the others
    // read the member settings.
    Parts(ServicesSettings settingsIn, engine::Log& engineLog)
        : settings(std::move(settingsIn)),
          log(engineLog),
          backend(settings, log),
          identity(backend.store(), identitySettings(settings), settings.clock),
          players(backend.players(), identity, playerSettings(settings), settings.clock),
          analytics(backend.analytics(), settings.clock),
          ads(loadAds(settings), backend.consents(), settings.clockMs, backend.sharedImpressions()),
          adsApi(ads, ServedFiles(settings.adsDir), ServedFiles(settings.promoDir)),
          decks(settings.decksDir),
          api(identity, players, analytics, decks, settings, log, &adsApi, backend.sharedAddressBudget()),
          http(settings.http, routesOf(api), log) {}

    // The first callback keeps a reference to api, so the Api must outlive the listener. The
    // second looks at the path alone, to tell the requests that hash a password from the rest.
    static HttpRoutes routesOf(Api& api) {
        return {[&api](const ApiRequest& request) { return api.handle(request); },
                [](const ApiRequest& request) { return Api::hashesPassword(request.path); }};
    }

    // Members are built in the order declared here, whatever the initialiser list says, and
    // destroyed in reverse. Each takes references to those above it, so settings and log come
    // first, and http comes last: it is gone before anything its requests use.
    ServicesSettings settings;
    ServicesLog log;
    ServicesBackend backend;
    Identity identity;
    PlayerServices players;
    AnalyticsCollector analytics;
    AdService ads;
    AdsApi adsApi;
    DeckArchives decks;
    Api api;
    HttpListener http;
    std::uint16_t port = 0;
};

ServicesServer::ServicesServer(ServicesSettings settings, engine::Log& log) {
    try {
        // If a part throws, those already built are destroyed and no server exists. The engine log
        // is kept by reference and must outlive the server.
        parts_ = std::make_unique<Parts>(std::move(settings), log);
    } catch (const StoreError& failure) {  // loading what the store holds
        throw ServicesStartError(failure.what());
    }
}

ServicesServer::~ServicesServer() { stop(); }

std::uint16_t ServicesServer::start() {
    // The addresses handed out are written against the listening address
    // unless told another, known only once bound: set before any request.
    parts_->port = parts_->http.start(parts_->settings.host, parts_->settings.port, [this](std::uint16_t port) {
        // Must come before the calls to baseUrl() below, which reads this port: with port 0 asked
        // for, the address would otherwise end in ":0".
        parts_->port = port;
        parts_->adsApi.setPublicUrl(parts_->settings.publicUrl.empty() ? baseUrl() : parts_->settings.publicUrl);
        if (!parts_->settings.publicUrl.empty()) return;
        parts_->players.setPublicUrl(baseUrl());
        const std::string& host = parts_->settings.host;
        // The wildcard addresses mean every interface of the machine when listening, but name no
        // host a client could connect to.
        if (host == "0.0.0.0" || host == "::") {
            parts_->log.warning("services: picture addresses are written against " + baseUrl() +
                                ", which no client can reach; set --services-public-url to the address clients use");
        }
    });
    warnOfMissingDecks();
    return parts_->port;
}

void ServicesServer::warnOfMissingDecks() {
    const std::vector<int> missing = parts_->decks.missingDecks();
    if (missing.empty()) return;
    std::string decks;
    // Decks 4 and 7 give "4, 7": the separator goes before each number but the first.
    for (const int deck : missing) decks += (decks.empty() ? "" : ", ") + std::to_string(deck);
    parts_->log.warning("services: no archive of deck " + decks + " in the decks folder " + parts_->decks.folder().string() +
                        " (--decks DIR): GET /decks/N.zip answers 404 for those decks");
}

// The destructor calls this too, so after an explicit stop() the listener is stopped a second time
// and has to bear it.
void ServicesServer::stop() {
    if (parts_) parts_->http.stop();
}

std::string ServicesServer::baseUrl() const {
    return "http://" + engine::hostPort(parts_->settings.host, parts_->port);
}

PlayerServices& ServicesServer::players() { return parts_->players; }

const ServicesBackend& ServicesServer::backend() const { return parts_->backend; }

}  // namespace scopa::services
