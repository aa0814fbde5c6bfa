#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api.h"
#include "deck_archives.h"
#include "engine/log.h"
#include "engine/scratch_folder.h"
#include "identity.h"
#include "player_services.h"
#include "services_backend.h"
#include "settings_parts.h"
#include "support/test_backend.h"

namespace scopa::services::testing {

// 2024-03-15 12:00 UTC: a moment well inside a month.
inline constexpr UnixSeconds kMidMarch2024 = 1710504000;
// Where the harness's services say they are, with no server listening.
inline constexpr const char* kHarnessPublicUrl = "http://services.test:7451";

// The services without HTTP, with a clock the test moves, on a database in
// a scratch folder, or in the shared configuration on a fresh schema of
// the shared PostgreSQL and the ranks in Redis (see TestBackend). reopen()
// starts them again on the same data, as a restarted server would.
class ServicesHarness {
public:
    explicit ServicesHarness(ServicesSettings base = fastSettings()) {
        adopt(std::move(base));
        open();
    }

    // A test with special needs starts from these, changes what it wants and passes the result to
    // the constructor.
    static ServicesSettings fastSettings() {
        ServicesSettings settings;
        settings.passwordCost = PasswordCost::Minimum;
        settings.perTicket = {};  // no budgets unless a test asks for them
        settings.perAddress = {};
        return settings;
    }

    // Starts the services again on the same files, as a restarted server
    // would, with other settings if given.
    void reopen(std::optional<ServicesSettings> settings = std::nullopt) {
        if (settings) adopt(std::move(*settings));
        api_.reset();
        analytics_.reset();
        players_.reset();
        identity_.reset();
        backend_.reset();
        open();
    }

    struct Answer {
        int status = 0;
        nlohmann::json body;
        int retryAfter = 0;
        std::string raw;
        std::string contentType;
    };

    // The parameters stand in order of how often tests need them, which is not the order of the
    // request's fields.
    Answer call(const std::string& method, const std::string& path, const std::string& body = "",
                const std::map<std::string, std::string>& query = {}, const std::string& ticket = "",
                const std::string& authorization = "", const std::string& address = "127.0.0.1") {
        // Filled by position: several neighbouring fields are strings, so a swap, say of
        // authorization and ticket, would still compile.
        ApiRequest request{method, path, query, authorization, ticket, body, address};
        const ApiResponse response = api_->handle(request);
        Answer answer;
        answer.status = response.status;
        answer.retryAfter = response.retryAfterSeconds;
        answer.raw = response.body;
        answer.contentType = response.contentType;
        // For any other content type the body stays null and the text is in raw. Malformed JSON
        // throws, which fails the test.
        if (response.contentType == "application/json") answer.body = nlohmann::json::parse(response.body);
        return answer;
    }
    Answer post(const std::string& path, const nlohmann::json& body, const std::string& ticket = "") {
        return call("POST", path, body.dump(), {}, ticket);
    }
    Answer get(const std::string& path, const std::map<std::string, std::string>& query = {}, const std::string& ticket = "") {
        return call("GET", path, "", query, ticket);
    }

    // Signs up, logs in at the stand-in and at the services; the session ticket.
    std::string newPlayer(const std::string& first, const std::string& last = "Rossi") {
        const std::string email = first + "." + std::to_string(++people_) + "@example.org";
        EXPECT_EQ(post("/social/register", {{"first_name", first}, {"last_name", last}, {"email", email}, {"password", "password1"}}).status,
                  200);
        const Answer token = post("/social/login", {{"email", email}, {"password", "password1"}, {"permissions", {"public_profile"}}});
        EXPECT_EQ(token.status, 200);
        const Answer login = post("/client/login-with-social", {{"title_id", "scopa"},
                                                                {"access_token", token.body["access_token"]},
                                                                {"create_account", true},
                                                                {"want_profile", true}});
        EXPECT_EQ(login.status, 200);
        const std::string ticket = login.body.value("session_ticket", "");
        userIds_[ticket] = token.body.value("user_id", "");
        return ticket;
    }
    std::string playerIdOf(const std::string& ticket) { return get("/client/account", {}, ticket).body["player_id"]; }
    // The stand-in's user id of a player that newPlayer made.
    std::string userIdOf(const std::string& ticket) const { return userIds_.at(ticket); }

    PlayerServices& players() { return *players_; }
    Api& api() { return *api_; }
    Store& store() { return backend_->store(); }
    const std::filesystem::path& folder() const { return folder_.path(); }
    // Everything the services stored, as text, by where (see TestBackend).
    std::vector<std::pair<std::string, std::string>> storedContents() const { return testBackend_.storedContents(folder_.path()); }

    // Read afresh at each call of the clock, so a new value takes effect at once, with no
    // reopening.
    std::atomic<UnixSeconds> now{kMidMarch2024};

private:
    void adopt(ServicesSettings settings) {
        settings_ = std::move(settings);
        if (settings_.publicUrl.empty()) settings_.publicUrl = kHarnessPublicUrl;
        settings_.dataDir = folder_.path();
        settings_.clock = [this] { return now.load(); };
        testBackend_.apply(settings_);
    }
    void open() {
        backend_ = std::make_unique<ServicesBackend>(settings_, log_);
        identity_ = std::make_unique<Identity>(backend_->store(), identitySettings(settings_), settings_.clock);
        players_ = std::make_unique<PlayerServices>(backend_->players(), *identity_, playerSettings(settings_), settings_.clock);
        analytics_ = std::make_unique<AnalyticsCollector>(backend_->analytics(), settings_.clock);
        decks_ = std::make_unique<DeckArchives>(settings_.decksDir);
        api_ = std::make_unique<Api>(*identity_, *players_, *analytics_, *decks_, settings_, log_, nullptr, backend_->sharedAddressBudget());
    }

    engine::testing::ScratchFolder folder_;
    TestBackend testBackend_;
    ServicesSettings settings_;
    engine::Log engineLog_{"services"};
    ServicesLog log_{engineLog_};
    std::unique_ptr<ServicesBackend> backend_;
    std::unique_ptr<Identity> identity_;
    std::unique_ptr<PlayerServices> players_;
    std::unique_ptr<AnalyticsCollector> analytics_;
    std::unique_ptr<DeckArchives> decks_;
    std::unique_ptr<Api> api_;
    int people_ = 0;
    std::map<std::string, std::string> userIds_;  // by session ticket
};

}  // namespace scopa::services::testing
