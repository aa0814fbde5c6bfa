#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include "services/http_client.h"
#include "services_server.h"

namespace scopa::services::testing {

// 2024-03-15 12:00 UTC.
inline constexpr UnixSeconds kMidMarch = 1710504000;

// Servers of the player services on one PostgreSQL store and one Redis, in
// the test's process, each on its own free loopback port, as they would
// sit behind one address; all on one clock the test moves. Stopped when
// the test ends, whatever happened.
class SharedNodes {
public:
    // Each server's data folder (made, and little used) under `folder`.
    SharedNodes(std::filesystem::path folder, std::string storeUrl, std::string redisUrl)
        : folder_(std::move(folder)), storeUrl_(std::move(storeUrl)), redisUrl_(std::move(redisUrl)) {}
    ~SharedNodes() {
        for (auto& node : nodes_) {
            if (node) node->stop();
        }
    }

    // One more server; its base URL.
    std::string start() {
        ServicesSettings settings;
        settings.host = "127.0.0.1";
        settings.port = 0;
        settings.dataDir = folder_ / std::to_string(nodes_.size());
        settings.passwordCost = PasswordCost::Minimum;
        settings.perAddress = {};
        settings.perTicket = {};
        settings.http.workerThreads = 4;
        settings.storeUrl = storeUrl_;
        settings.leaderboardsUrl = redisUrl_;
        settings.ticketLifetime = std::chrono::hours(24 * 365);
        settings.clock = [this] { return now.load(); };
        settings.clockMs = [this] { return now.load() * 1000; };
        // A log of its own: the engine's log is one thread's.
        logs_.push_back(std::make_unique<engine::Log>("services"));
        nodes_.push_back(std::make_unique<ServicesServer>(settings, *logs_.back()));
        nodes_.back()->start();
        bases_.push_back(nodes_.back()->baseUrl());
        return bases_.back();
    }
    void stop(std::size_t node) {
        nodes_.at(node)->stop();
        nodes_.at(node).reset();
    }
    ServicesServer& node(std::size_t index) { return *nodes_.at(index); }
    const std::string& base(std::size_t node) const { return bases_.at(node); }

    std::atomic<UnixSeconds> now{kMidMarch};

private:
    std::filesystem::path folder_;
    std::string storeUrl_;
    std::string redisUrl_;
    std::vector<std::unique_ptr<engine::Log>> logs_;
    std::vector<std::unique_ptr<ServicesServer>> nodes_;
    std::vector<std::string> bases_;
};

// A player's client, which may ask any server each time.
struct PlayerClient {
    using json = nlohmann::json;

    HttpClient http;
    std::string ticket;
    std::string playerId;

    static HttpReply signUp(HttpClient& http, const std::string& base, const std::string& email) {
        return http.post(base + "/social/register",
                         json{{"first_name", "Mario"}, {"last_name", "Rossi"}, {"email", email}, {"password", "password1"}}.dump());
    }
    static std::string tokenOf(HttpClient& http, const std::string& base, const std::string& email) {
        return http.post(base + "/social/login", json{{"email", email}, {"password", "password1"}}.dump()).json().value("access_token", "");
    }
    // Signs up on one server, logs in on another.
    void join(const std::string& signUpAt, const std::string& logInAt, const std::string& email) {
        ASSERT_EQ(signUp(http, signUpAt, email).status, 200);
        const std::string token = tokenOf(http, logInAt, email);
        const HttpReply login = http.post(logInAt + "/client/login-with-social",
                                          json{{"title_id", "scopa"}, {"access_token", token}, {"create_account", true}}.dump());
        ASSERT_EQ(login.status, 200) << login.body;
        ticket = login.json()["session_ticket"];
        playerId = login.json()["player_id"];
    }
    HttpReply get(const std::string& base, const std::string& path) { return http.get(base + path, {"X-Session-Ticket: " + ticket}); }
    HttpReply post(const std::string& base, const std::string& path, const json& body) {
        return http.post(base + path, body.dump(), {"X-Session-Ticket: " + ticket});
    }
    HttpReply score(const std::string& base, int points) {
        return post(base, "/client/statistics", {{"statistics", {{{"name", "total_score"}, {"value", points}}}}});
    }
    HttpReply name(const std::string& base, const std::string& name) { return post(base, "/client/display-name", {{"display_name", name}}); }
};

}  // namespace scopa::services::testing
