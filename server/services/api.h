#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analytics_collector.h"
#include "identity.h"
#include "player_services.h"
#include "redis_budget.h"
#include "request_budget.h"
#include "services_log.h"
#include "services_settings.h"

namespace scopa::services {

// One HTTP request as the services see it, whatever server carried it.
struct ApiRequest {
    std::string method;  // GET or POST
    std::string path;    // without the query
    std::map<std::string, std::string> query;
    std::string authorization;  // the Authorization header
    std::string sessionTicket;  // the X-Session-Ticket header
    std::string body;
    std::string remoteAddress;
    std::string range{};  // the Range header, for the files served as they are
    // If-Range and If-None-Match, for the deck archives, as sent.
    std::string ifRange{};
    std::string ifNoneMatch{};
};

struct ApiResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    int retryAfterSeconds = 0;  // sent as Retry-After when above 0
    // Further header fields, such as Content-Range for a part of a file.
    std::vector<std::pair<std::string, std::string>> headers{};
};

// Every request of docs/services.md: routing, the budgets, reading and
// checking the JSON and query fields, calling the services, and answering
// in JSON, errors included ({"error": "...", "code": status}).
class AdsApi;
class DeckArchives;

class Api {
public:
    // Without `ads`, the ad service's and the promotion's paths are unknown.
    // With `sharedAddressBudget`, each address's budget is the one the
    // servers that share their data keep together; otherwise this server's.
    Api(Identity& identity, PlayerServices& players, AnalyticsCollector& analytics, DeckArchives& decks,
        const ServicesSettings& settings, ServicesLog& log, AdsApi* ads = nullptr, SharedRequestBudget* sharedAddressBudget = nullptr);
    ApiResponse handle(const ApiRequest& request);

    // The JSON error body for a status the HTTP server itself answers (an
    // unparsable request, a body over the bound).
    static std::string errorBody(int status, const std::string& message);
    // The requests that hash a password (sign-up, login): slow on purpose,
    // so the HTTP layer runs them apart from the others.
    static bool hashesPassword(std::string_view path) { return path == "/social/register" || path == "/social/login"; }

private:
    ApiResponse route(const ApiRequest& request);
    std::uint32_t authenticate(const ApiRequest& request);

    ApiResponse socialRegister(const ApiRequest& request);
    ApiResponse socialLogin(const ApiRequest& request);
    ApiResponse socialLogout(const ApiRequest& request);
    ApiResponse socialMe(const ApiRequest& request);
    ApiResponse socialMyPicture(const ApiRequest& request);
    ApiResponse socialPublicPicture(const ApiRequest& request, std::string_view userId);
    ApiResponse loginWithSocial(const ApiRequest& request);
    ApiResponse clientLogout(const ApiRequest& request);
    ApiResponse displayName(const ApiRequest& request);
    ApiResponse avatarUrl(const ApiRequest& request);
    ApiResponse postStatistics(const ApiRequest& request);
    ApiResponse getStatistics(const ApiRequest& request);
    ApiResponse leaderboard(const ApiRequest& request);
    ApiResponse leaderboardAround(const ApiRequest& request);
    ApiResponse account(const ApiRequest& request);
    ApiResponse profile(const ApiRequest& request);
    ApiResponse champions(const ApiRequest& request);
    ApiResponse analyticsEvents(const ApiRequest& request);
    ApiResponse analyticsSummary(const ApiRequest& request);

    Identity& identity_;
    PlayerServices& players_;
    AnalyticsCollector& analytics_;
    DeckArchives& decks_;
    // What is kept of the operator's key to the analytics summary; none
    // when the server gives no summary.
    std::optional<Digest> summaryKey_;
    ServicesLog& log_;
    AdsApi* ads_;
    // A ticket's budget is this server's own, even where servers share
    // their data: a client sticking to one server gets one budget, and one
    // spreading its requests over n servers at most n.
    RequestBudget perTicket_;
    RequestBudget perAddress_;
    SharedRequestBudget* sharedPerAddress_;
};

}  // namespace scopa::services
