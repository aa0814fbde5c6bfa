#pragma once

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/scratch_folder.h"
#include "http_client.h"
#include "services_server.h"
#include "support/test_backend.h"

namespace scopa::services::testing {

// A real server on 127.0.0.1 and a free port, in the test's process, on a
// data folder of the test's own (or its own schema of the shared stores,
// see TestBackend); stopped when the test ends, whatever happened.
class LoopbackServerTest : public ::testing::Test {
protected:
    // The settings of a server on the test's data. Password hashes cost
    // the least unless a test asks for the real cost.
    ServicesSettings onTestData(ServicesSettings settings, PasswordCost cost = PasswordCost::Minimum) const {
        settings.host = "127.0.0.1";
        settings.port = 0;
        settings.dataDir = folder_.path() / "data";
        settings.passwordCost = cost;
        backend_.apply(settings);
        return settings;
    }
    void start(ServicesSettings settings, PasswordCost cost = PasswordCost::Minimum) {
        server_ = std::make_unique<ServicesServer>(onTestData(std::move(settings), cost), log_);
        port_ = server_->start();
        base_ = server_->baseUrl();
    }
    void stop() {
        if (server_) server_->stop();
        server_.reset();
    }
    void TearDown() override { stop(); }

    std::string signUpAndLogIn(HttpClient& http, const std::string& email) {
        using nlohmann::json;
        http.post(base_ + "/social/register",
                  json{{"first_name", "Mario"}, {"last_name", "Rossi"}, {"email", email}, {"password", "password1"}}.dump());
        const auto token = http.post(base_ + "/social/login", json{{"email", email}, {"password", "password1"}}.dump()).json();
        const auto login = http.post(base_ + "/client/login-with-social",
                                     json{{"title_id", "scopa"}, {"access_token", token["access_token"]}, {"create_account", true}}.dump());
        const std::string ticket = login.json().value("session_ticket", "");
        userIds_[ticket] = token.value("user_id", "");
        return ticket;
    }
    // The stand-in's user id of a player that signUpAndLogIn made.
    std::string userIdOf(const std::string& ticket) const { return userIds_.at(ticket); }

    engine::testing::ScratchFolder folder_;
    TestBackend backend_;
    engine::Log log_{"services"};
    std::unique_ptr<ServicesServer> server_;
    std::string base_;
    std::uint16_t port_ = 0;

private:
    std::map<std::string, std::string> userIds_;  // by session ticket
};

}  // namespace scopa::services::testing
