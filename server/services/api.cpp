/*
 * Answers the services' HTTP requests: each goes through the budget of its address, is matched to
 * a handler and comes back as JSON, a picture or a file. The handlers check the form of the input,
 * call identity, player, analytics or deck services, and write the result. They refuse by
 * throwing, and Api::handle alone turns exceptions into error answers. Requests made for a player
 * go through authenticate first, which also charges the budget of the session ticket; the social
 * ones use a bearer token instead.
 */
#include "api.h"

#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

#include "api_error.h"
#include "ads_api.h"
#include "api_fields.h"
#include "avatar_address.h"
#include "avatar_picture.h"
#include "deck_archives.h"
#include "json_text.h"
#include "player_directory.h"
#include "secrets.h"

namespace scopa::services {
namespace {

using namespace api_fields;

constexpr std::size_t kMaxListItems = 32;  // names in ?names= and ?fields=
// Seconds a client waits before trying again while a store is away: the
// services try to reach it again for every request after that.
constexpr int kRetryWhenUnavailable = 2;

// Empty items are skipped, so "a,,b," gives a and b, and an empty text gives an empty list. When
// no comma is left the end of the text stands in for one, and from then passes the end and stops
// the loop.
std::vector<std::string> commaList(const std::string& text, const char* name) {
    std::vector<std::string> items;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        if (comma > from) items.push_back(text.substr(from, comma - from));
        from = comma + 1;
        // Checked inside the loop, so a very long list is given up at its 33rd item instead of
        // being copied whole.
        if (items.size() > kMaxListItems) throw badRequest(std::string(name) + " lists more than 32 items");
    }
    return items;
}

Json nullable(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// A leaderboard answer, {"entries":[...]}, written row by row while the
// services hold the rows.
class EntriesAnswer {
public:
    explicit EntriesAnswer(const PlayerServices& players) : publicUrl_(players.publicUrl()) {
        // A row takes about 110 bytes; a page of 100 is written without
        // growing the text again.
        text_.reserve(256 * PlayerServices::kMaxEntries);
        text_ += kOpeningText;
    }

    // The visitor holds a pointer to this object, so the object must stay where it is until the
    // services have made their last call.
    RowVisit visit() {
        return [this](const LeaderboardRow& row) { add(row); };
    }

    // Moves the text out, so this is called once, after the last row.
    ApiResponse finish() {
        text_ += "]}";
        ApiResponse response;
        response.body = std::move(text_);
        return response;
    }

private:
    // Makes room for the longest form the row can take, writes through a raw pointer, then cuts
    // the text back to what was written. The put functions return the place after their last
    // character, and each must continue from there.
    void add(const LeaderboardRow& row) {
        avatar_.clear();
        appendPublicPictureAddress(avatar_, publicUrl_, row.socialUserId, row.avatar);
        const std::string_view name = row.displayName.value_or("");
        const std::size_t written = text_.size();
        // The keys, quotes, commas and braces written below come to 68 characters, within the 96
        // of kRowPunctuation. A new field or a longer key must be counted here too, or the writes
        // run past the text.
        text_.resize(written + kRowPunctuation + 2 * kJsonIntegerRoom + 16 + jsonStringRoom(name.size()) + jsonStringRoom(avatar_.size()));
        char* at = text_.data() + written;
        // The opening text is 12 characters long; only the first row starts right there, so every
        // later row is preceded by a comma.
        if (written > kOpening) *at++ = ',';
        at = putText(at, "{\"position\":");
        at = putJsonInteger(at, static_cast<std::int64_t>(row.position));
        at = putText(at, ",\"player_id\":\"");
        // A row whose public id is 0 gets an empty player_id string, so the field is present in
        // each row.
        if (row.publicId != 0) at = putPlayerId(at, row.publicId);
        at = putText(at, "\",\"display_name\":");
        // A player without a name gives null, which a client can tell from a name that is empty
        // text.
        at = row.displayName ? putJsonString(at, name) : putText(at, "null");
        at = putText(at, ",\"avatar_url\":");
        at = putJsonString(at, avatar_);
        at = putText(at, ",\"value\":");
        at = putJsonInteger(at, row.value);
        *at++ = '}';
        text_.resize(static_cast<std::size_t>(at - text_.data()));
    }

    static constexpr std::string_view kOpeningText = "{\"entries\":[";
    static constexpr std::size_t kOpening = kOpeningText.size();
    // What a row writes around its values: the keys, quotes, commas, braces.
    static constexpr std::size_t kRowPunctuation = 96;

    // Refers to the string held by the services, so an answer must not outlive them.
    const std::string& publicUrl_;
    std::string text_;
    std::string avatar_;
};

// The type defaults to normal, and a name that is not known is refused before any picture is made.
// Both picture requests end here, so they accept the same types.
ApiResponse pngAnswer(std::uint64_t userId, const ApiRequest& request) {
    const std::string* type = queryValue(request, "type");
    const auto picture = pictureTypeNamed(type != nullptr ? *type : "normal");
    if (!picture) throw badRequest("type must be small, normal, large or square");
    ApiResponse response;
    response.body = avatarPng(userId, avatarSide(*picture));
    response.contentType = "image/png";
    return response;
}

// The scheme is compared without regard to case, so "BEARER abc" gives abc. Another scheme, or
// nothing after the space, gives an empty string, which the callers treat as a missing token.
std::string bearerToken(const std::string& authorization) {
    constexpr std::string_view kScheme = "bearer ";
    if (authorization.size() <= kScheme.size()) return {};
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        const char c = authorization[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i]) return {};
    }
    return authorization.substr(kScheme.size());
}

// The stand-in's user that the request's bearer token belongs to, or 401.
SocialUser bearerUser(Identity& identity, const ApiRequest& request) {
    const std::string token = bearerToken(request.authorization);
    if (token.empty()) throw unauthorized("Authorization: Bearer TOKEN is missing");
    return identity.userForToken(token);
}

// The message goes in as a JSON value, so quotes in it, for instance from a field name the client
// sent, cannot break the body.
std::string errorJson(int status, const std::string& message) { return dump(Json{{"error", message}, {"code", status}}); }

ApiResponse errorAnswer(int status, const std::string& message, int retryAfterSeconds = 0) {
    ApiResponse response;
    response.status = status;
    response.body = errorJson(status, message);
    response.retryAfterSeconds = retryAfterSeconds;
    return response;
}

}  // namespace

Api::Api(Identity& identity, PlayerServices& players, AnalyticsCollector& analytics, DeckArchives& decks,
         const ServicesSettings& settings, ServicesLog& log, AdsApi* ads, SharedRequestBudget* sharedAddressBudget)
    : identity_(identity),
      players_(players),
      analytics_(analytics),
      decks_(decks),
      log_(log),
      ads_(ads),
      perTicket_(settings.perTicket),
      perAddress_(settings.perAddress),
      sharedPerAddress_(sharedAddressBudget) {
    // Only the hash of the key is kept for later comparison. Without a key summaryKey_ stays
    // empty, and analyticsSummary answers 403 to everyone.
    if (settings.analyticsKey) summaryKey_ = hashSecret(*settings.analyticsKey);
}

std::string Api::errorBody(int status, const std::string& message) { return errorJson(status, message); }

ApiResponse Api::handle(const ApiRequest& request) {
    try {
        // The address is charged before the routing, so requests to unknown paths count as well.
        // When a shared budget was passed in it replaces this server's own; the two are never
        // charged together. The result is the number of seconds to wait, 0 for go on.
        const int wait = sharedPerAddress_ != nullptr ? sharedPerAddress_->take(request.remoteAddress) : perAddress_.take(request.remoteAddress);
        if (wait > 0) {
            // Thrown inside the try, so it becomes an answer like any refusal of a handler.
            throw ApiError(429, "too many requests from this address", wait);
        }
        return route(request);
    } catch (const ApiError& error) {
        return errorAnswer(error.status(), error.what(), error.retryAfterSeconds());
    } catch (const StoreUnavailable& error) {
        // Said at most a few times a second while a store is away.
        log_.refusal(request.method + " " + request.path + ": " + error.what());
        return errorAnswer(503, std::string("the services' storage cannot be reached now: ") + error.what(), kRetryWhenUnavailable);
    } catch (const StoreError& error) {
        // The cause goes to the log only, and the client gets a fixed text. The same holds for the
        // handler below, which has to stay last because it catches the widest type.
        log_.error(request.method + " " + request.path + ": storage failure: " + error.what());
        return errorAnswer(500, "storage failure; nothing was changed");
    } catch (const std::exception& error) {
        log_.error(request.method + " " + request.path + ": " + error.what());
        return errorAnswer(500, "internal error");
    }
}

ApiResponse Api::route(const ApiRequest& request) {
    using Handler = ApiResponse (Api::*)(const ApiRequest&);
    struct Route {
        std::string_view method;
        std::string_view path;
        Handler handler;
    };
    // A new request with a fixed path needs a row here and a handler of the same signature. Paths
    // with a variable part cannot stand in the table and are matched below it.
    static constexpr Route kRoutes[] = {
        {"POST", "/social/register", &Api::socialRegister},
        {"POST", "/social/login", &Api::socialLogin},
        {"POST", "/social/logout", &Api::socialLogout},
        {"GET", "/social/me", &Api::socialMe},
        {"GET", "/social/me/picture", &Api::socialMyPicture},
        {"POST", "/client/login-with-social", &Api::loginWithSocial},
        {"POST", "/client/logout", &Api::clientLogout},
        {"POST", "/client/display-name", &Api::displayName},
        {"POST", "/client/avatar-url", &Api::avatarUrl},
        {"POST", "/client/statistics", &Api::postStatistics},
        {"GET", "/client/statistics", &Api::getStatistics},
        {"GET", "/client/leaderboard", &Api::leaderboard},
        {"GET", "/client/leaderboard-around", &Api::leaderboardAround},
        {"GET", "/client/account", &Api::account},
        {"GET", "/client/profile", &Api::profile},
        {"GET", "/champions", &Api::champions},
        {"POST", "/analytics/events", &Api::analyticsEvents},
        {"GET", "/analytics/summary", &Api::analyticsSummary},
    };
    // Method and path must both match, so a GET to /social/login runs on to the 404 at the end.
    // The table comes before the patterns because /social/me/picture would also fit /social/<user
    // id>/picture, with "me" as the id.
    for (const Route& route : kRoutes) {
        if (route.path == request.path && route.method == request.method) return (this->*route.handler)(request);
    }
    // The public picture address: /social/<user id>/picture.
    constexpr std::string_view kPrefix = "/social/";
    constexpr std::string_view kSuffix = "/picture";
    const std::string_view path = request.path;
    // The length check demands at least one character between prefix and suffix. Without it
    // /social/picture would pass, since both ends may share its middle slash, and the length taken
    // below would wrap around.
    if (request.method == "GET" && path.size() > kPrefix.size() + kSuffix.size() && path.starts_with(kPrefix) &&
        path.ends_with(kSuffix)) {
        return socialPublicPicture(request, path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size()));
    }
    // A deck's archive: /decks/<deck>.zip.
    constexpr std::string_view kDecks = "/decks/";
    constexpr std::string_view kZip = ".zip";
    const bool getOrHead = request.method == "GET" || request.method == "HEAD";
    // HEAD is let through here as well as GET, and the whole request goes along because the
    // archive's answer depends on more than the name. /decks/x.zip asks for deck x.
    if (getOrHead && path.size() > kDecks.size() + kZip.size() && path.starts_with(kDecks) && path.ends_with(kZip)) {
        return decks_.serve(request, path.substr(kDecks.size(), path.size() - kDecks.size() - kZip.size()));
    }
    // Without an ad service the ads_ pointer is null, and its paths get the same 404 as any
    // unknown one.
    if (ads_ && AdsApi::handles(request.path)) return ads_->handle(request);
    throw notFound("no such request: " + request.method + " " + request.path);
}

// Gives the player a session ticket belongs to. Handlers call it before they read the body or the
// query, so a caller without a ticket is turned away before the input is looked at.
std::uint32_t Api::authenticate(const ApiRequest& request) {
    if (request.sessionTicket.empty()) throw unauthorized("X-Session-Ticket is missing");
    const std::uint32_t player = players_.playerForTicket(request.sessionTicket);
    const Digest digest = hashSecret(request.sessionTicket);
    // The budget is keyed by the first 16 bytes of the ticket's hash, so the table of budgets
    // holds no tickets. It is charged only after the ticket was looked up, and comes on top of the
    // budget of the address.
    if (const int wait = perTicket_.take(std::string(digest.begin(), digest.begin() + 16)); wait > 0) {
        throw ApiError(429, "too many requests with this session ticket", wait);
    }
    return player;
}

ApiResponse Api::socialRegister(const ApiRequest& request) {
    const Json body = parseBody(request.body);
    NewAccount account{stringField(body, "first_name"), stringField(body, "last_name"), stringField(body, "email"),
                       stringField(body, "password")};
    const std::uint64_t id = identity_.registerAccount(account);
    // User ids are written as text here and in the other social answers: a 64-bit number can
    // exceed 2^53, beyond which many JSON readers round.
    return jsonAnswer({{"user_id", std::to_string(id)}});
}

ApiResponse Api::socialLogin(const ApiRequest& request) {
    const Json body = parseBody(request.body);
    const std::string email = stringField(body, "email");
    const std::string password = stringField(body, "password");
    // The list may be missing or empty; if it names anything, that must be public_profile. It is
    // checked before the login, so a request refused for its permissions creates no access token.
    if (const auto it = body.find("permissions"); it != body.end()) {
        if (!it->is_array() || it->size() > kMaxListItems) throw badRequest("permissions must be a list of names");
        for (const Json& permission : *it) {
            if (!permission.is_string() || permission.get<std::string>() != "public_profile") {
                throw badRequest("the only permission is public_profile");
            }
        }
    }
    const AccessGrant grant = identity_.login(email, password);
    return jsonAnswer({{"access_token", grant.accessToken}, {"user_id", std::to_string(grant.userId)}, {"expires_at", grant.expiresAt}});
}

// Works on the token alone and does not look up its user first, unlike the other requests with a
// bearer token.
ApiResponse Api::socialLogout(const ApiRequest& request) {
    const std::string token = bearerToken(request.authorization);
    if (token.empty()) throw unauthorized("Authorization: Bearer TOKEN is missing");
    identity_.logout(token);
    return jsonAnswer(Json::object());
}

ApiResponse Api::socialMe(const ApiRequest& request) {
    const SocialUser user = bearerUser(identity_, request);
    const std::string* fields = queryValue(request, "fields");
    // Without fields the answer has the id and both names; the joined name comes only when asked
    // for. A name listed twice sets the same key again, and an empty list gives an empty object.
    const std::vector<std::string> names = fields != nullptr ? commaList(*fields, "fields")
                                                             : std::vector<std::string>{"id", "first_name", "last_name"};
    Json answer = Json::object();
    for (const std::string& name : names) {
        if (name == "id") {
            answer["id"] = std::to_string(user.id);
        } else if (name == "first_name") {
            answer["first_name"] = user.firstName;
        } else if (name == "last_name") {
            answer["last_name"] = user.lastName;
        } else if (name == "name") {
            // The space is written only between two names, so a user with just a first name gets
            // no trailing blank.
            answer["name"] = user.lastName.empty() ? user.firstName : user.firstName + " " + user.lastName;
        } else {
            throw badRequest("unknown field '" + name + "'; fields are id, first_name, last_name and name");
        }
    }
    return jsonAnswer(answer);
}

ApiResponse Api::socialMyPicture(const ApiRequest& request) {
    return pngAnswer(bearerUser(identity_, request).id, request);
}

ApiResponse Api::socialPublicPicture(const ApiRequest& request, std::string_view userId) {
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(userId.data(), userId.data() + userId.size(), id);
    // The whole text must be a number that fits 64 bits. "12a" stops early and a longer number is
    // out of range; both get the 404 of an unknown path, while a number nobody has gets its own
    // message.
    if (error != std::errc{} || end != userId.data() + userId.size()) throw notFound("no such request: GET " + request.path);
    if (!identity_.user(id)) throw notFound("no user has this id");
    return pngAnswer(id, request);
}

// The account is created only if the client asks for it, since create_account counts as false when
// missing.
ApiResponse Api::loginWithSocial(const ApiRequest& request) {
    const Json body = parseBody(request.body);
    SocialLogin login;
    login.titleId = stringField(body, "title_id");
    login.accessToken = stringField(body, "access_token");
    login.createAccount = boolField(body, "create_account", false);
    login.wantProfile = boolField(body, "want_profile", false);
    const SocialLoginResult result = players_.loginWithSocial(login);
    Json answer{{"session_ticket", result.sessionTicket}, {"player_id", result.playerId}, {"newly_created", result.newlyCreated}};
    // The profile key is left out unless it was asked for; when present, its display_name is null
    // for a player without one.
    if (login.wantProfile) answer["profile"] = {{"display_name", nullable(result.displayName)}};
    return jsonAnswer(answer);
}

// Does not call authenticate, so a logout is not charged to the ticket's budget and still goes
// through when that is used up.
ApiResponse Api::clientLogout(const ApiRequest& request) {
    if (request.sessionTicket.empty()) throw unauthorized("X-Session-Ticket is missing");
    players_.logout(request.sessionTicket);
    return jsonAnswer(Json::object());
}

ApiResponse Api::displayName(const ApiRequest& request) {
    const std::uint32_t player = authenticate(request);
    const std::string name = stringField(parseBody(request.body), "display_name");
    // Answers with the name the services return, not the text that was sent, so the client shows
    // what they settled on.
    return jsonAnswer({{"display_name", players_.setDisplayName(player, name)}});
}

ApiResponse Api::avatarUrl(const ApiRequest& request) {
    const std::uint32_t player = authenticate(request);
    const std::string url = stringField(parseBody(request.body), "url");
    players_.setAvatarUrl(player, url);
    return jsonAnswer(Json::object());
}

ApiResponse Api::postStatistics(const ApiRequest& request) {
    const std::uint32_t player = authenticate(request);
    const Json body = parseBody(request.body);
    const auto list = body.find("statistics");
    if (list == body.end() || !list->is_array()) throw badRequest("statistics must be a list");
    // The values are gathered before the services see the first one, so a malformed item among
    // those read refuses the whole post.
    std::vector<StatisticValue> values;
    for (const Json& item : *list) {
        if (!item.is_object()) throw badRequest("each statistic must be an object with name and value");
        const auto value = item.find("value");
        if (value == item.end()) throw badRequest("value must be a whole number");
        values.push_back({stringField(item, "name"), integerOf(*value, "value")});
        // Stops one past the limit: that is enough for the services to see that the list is too
        // long, without reading the rest.
        if (values.size() > PlayerServices::kMaxValuesPerPost) break;  // refused below
    }
    players_.postStatistics(player, values);
    return jsonAnswer(Json::object());
}

ApiResponse Api::getStatistics(const ApiRequest& request) {
    const std::uint32_t player = authenticate(request);
    // No names at all and an empty list are different requests, so the optional is set only when
    // the query has the key.
    std::optional<std::vector<std::string>> names;
    if (const std::string* text = queryValue(request, "names")) names = commaList(*text, "names");
    Json list = Json::array();
    for (const StatisticValue& value : players_.statistics(player, names)) list.push_back({{"name", value.name}, {"value", value.value}});
    return jsonAnswer({{"statistics", std::move(list)}});
}

ApiResponse Api::leaderboard(const ApiRequest& request) {
    // The player is not needed, but the call stays: it demands a valid ticket and charges its
    // budget.
    authenticate(request);
    EntriesAnswer answer(players_);
    // The rows are written to the answer while this call runs. If it throws, the half-written text
    // is dropped with answer, and handle builds the error body instead.
    players_.top(requiredQuery(request, "statistic"), integerQuery(request, "start", 0), integerQuery(request, "max", 10), answer.visit());
    return answer.finish();
}

ApiResponse Api::leaderboardAround(const ApiRequest& request) {
    authenticate(request);
    EntriesAnswer answer(players_);
    // Writes through the same visitor as leaderboard, so both requests give rows of one form. The
    // player at the centre is named in the query and need not be the caller.
    players_.around(requiredQuery(request, "statistic"), requiredQuery(request, "player_id"), integerQuery(request, "max", 10),
                    answer.visit());
    return answer.finish();
}

ApiResponse Api::account(const ApiRequest& request) {
    // The player comes from the ticket, so this shows only the caller's own account; profile below
    // takes any player's id and adds the avatar address.
    const PlayerProfile profile = players_.account(authenticate(request));
    return jsonAnswer({{"player_id", profile.playerId}, {"display_name", nullable(profile.displayName)}});
}

ApiResponse Api::profile(const ApiRequest& request) {
    authenticate(request);
    const PlayerProfile profile = players_.profile(requiredQuery(request, "player_id"));
    return jsonAnswer({{"player_id", profile.playerId}, {"display_name", nullable(profile.displayName)}, {"avatar_url", profile.avatarUrl}});
}

// Needs no ticket, and answers with a bare list where the other requests give an object.
ApiResponse Api::champions(const ApiRequest&) {
    Json list = Json::array();
    for (const Champion& champion : players_.champions()) {
        list.push_back({{"name", champion.name},
                        {"user_id", champion.userId},
                        {"score", champion.score},
                        {"rank", champion.rank},
                        {"month", champion.month},
                        {"year", champion.year}});
    }
    return jsonAnswer(list);
}

// Only the shape of the JSON is checked here; lengths, characters and counts are left to the
// collector. There is no ticket either, so the address budget is the only one charged.
ApiResponse Api::analyticsEvents(const ApiRequest& request) {
    const Json body = parseBody(request.body);
    IncomingBatch batch;
    batch.batchId = stringField(body, "batch_id");
    if (const auto properties = body.find("user_properties"); properties != body.end()) {
        if (!properties->is_object()) throw badRequest("user_properties must be an object of strings");
        for (const auto& [name, value] : properties->items()) {
            if (!value.is_string()) throw badRequest("user_properties must be an object of strings");
            batch.userProperties[name] = value.get<std::string>();
        }
    }
    const auto list = body.find("events");
    if (list == body.end() || !list->is_array()) throw badRequest("events must be a list");
    for (const Json& item : *list) {
        if (!item.is_object()) throw badRequest("each event must be an object with name and at");
        const auto at = item.find("at");
        if (at == item.end()) throw badRequest("at must be a whole number");
        // The time may be of any size here: the collector decides whether it is plausible, and a
        // wrong device clock does not get the batch refused.
        batch.events.push_back({stringField(item, "name"), integerOf(*at, "at")});
        if (batch.events.size() > AnalyticsCollector::kMaxEventsPerBatch) break;  // refused by the collector
    }
    const BatchReceipt receipt = analytics_.record(batch);
    return jsonAnswer({{"accepted", receipt.accepted}, {"duplicate", receipt.duplicate}});
}

ApiResponse Api::analyticsSummary(const ApiRequest& request) {
    // Comes before the key is read, so a server without a key gives the same answer whatever the
    // caller sends.
    if (!summaryKey_) throw ApiError(403, "this server gives no analytics summary: it was started without --analytics-key-file");
    const std::string key = bearerToken(request.authorization);
    // The key sent is hashed and compared with the stored hash. An empty one is refused outright,
    // which covers a missing header and one with another scheme.
    if (key.empty() || hashSecret(key) != *summaryKey_) {
        throw unauthorized("the summary needs Authorization: Bearer KEY with the server's analytics key");
    }
    const std::string from = requiredQuery(request, "from");
    const std::string to = requiredQuery(request, "to");
    Json counts = Json::array();
    for (const DailyCount& count : analytics_.summary(from, to)) {
        counts.push_back({{"day", AnalyticsCollector::dayText(count.day)}, {"name", count.name}, {"count", count.count}});
    }
    // The days are echoed as they were sent; the summary call above has already refused anything
    // not written YYYY-MM-DD. A range without events gives an empty list of counts.
    return jsonAnswer({{"from", from}, {"to", to}, {"counts", std::move(counts)}});
}

}  // namespace scopa::services
