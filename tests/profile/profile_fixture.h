#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/scratch_folder.h"
#include "profile/facebook_manager.h"
#include "profile/playfab.h"
#include "services/http_client.h"
#include "services/player_service_client.h"
#include "services/services_config.h"
#include "services/social_client.h"
#include "player_services.h"
#include "services_server.h"
#include "support/port_holder.h"
#include "support/test_device.h"

namespace scopa::testing {

using namespace std::chrono_literals;
using nlohmann::json;

// Real player services in the test's process, and devices that talk to them
// over HTTP through their own web requests, stepped by hand. Waits are
// bounded in real time: the answers come from the server's threads.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { startServer(); }
    void TearDown() override {
        devices_.clear();
        server_->stop();
    }

    // The services on a free port, over the data they had before.
    void startServer() {
        scopa::services::ServicesSettings settings;
        settings.port = 0;
        settings.dataDir = folder_.path() / "services";
        settings.passwordCost = scopa::services::PasswordCost::Minimum;
        settings.perAddress = {};
        settings.perTicket = {};
        settings.statistics.insert(settings.statistics.end(), moreStatistics_.begin(), moreStatistics_.end());
        server_ = std::make_unique<scopa::services::ServicesServer>(settings, serverLog_);
        server_->start();
        base_ = server_->baseUrl();
        for (const auto& device : devices_) ::services::servicesConfig(*device).baseUrl = base_;
    }
    // Stops the services and starts them again on another port, as the
    // game's own do when the port of their last run is taken; the old port
    // stays taken (and silent) until the returned holder goes.
    std::unique_ptr<PortHolder> restartServerOnAnotherPort() {
        const std::string before = base_;
        server_->stop();
        server_.reset();
        auto holder = std::make_unique<PortHolder>(static_cast<std::uint16_t>(std::stoi(before.substr(before.rfind(':') + 1))));
        startServer();
        EXPECT_NE(base_, before);
        return holder;
    }

    // A device on its own data folder; the same name is the same player's
    // phone started again.
    engine::Device& startDevice(const std::string& name = "phone",
                                engine::SystemLanguage language = engine::SystemLanguage::Italian) {
        engine::DeviceOptions options = engine::testing::testDeviceOptions(folder_.path(), name);
        options.facts.language = language;
        devices_.push_back(std::make_unique<engine::Device>(std::move(options)));
        engine::Device& device = *devices_.back();
        ::services::servicesConfig(device).baseUrl = base_;
        return device;
    }
    void stopDevice(engine::Device& device) {
        std::erase_if(devices_, [&](const auto& owned) { return owned.get() == &device; });
    }

    // The launcher's two profile objects: Playfab and the widget.
    Playfab& addPlayfab(engine::Device& device) { return device.createObject("Playfab").addComponent<Playfab>(); }
    FacebookManager& addWidget(engine::Device& device) { return device.createObject("FacebookManager").addComponent<FacebookManager>(); }

    // Steps the device until `done` holds, for at most 20 s of real time.
    bool pump(engine::Device& device, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            device.step(0.02);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Steps the device for a little real time, letting answers arrive.
    void settle(engine::Device& device, std::chrono::milliseconds wait = 300ms) {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < until) {
            device.step(0.02);
            std::this_thread::sleep_for(1ms);
        }
    }

    // Signs up at the stand-in, straight over HTTP.
    void signUp(const std::string& first, const std::string& last, const std::string& email) {
        scopa::services::testing::HttpClient http;
        const auto reply = http.post(base_ + "/social/register",
                                     json{{"first_name", first}, {"last_name", last}, {"email", email}, {"password", "password1"}}.dump());
        ASSERT_EQ(reply.status, 200) << reply.body;
    }

    // The tapped login: the button, then the player's answer on the sign-in screen.
    void tapLogin(engine::Device& device, FacebookManager& widget, const std::string& email) {
        widget.LoggaInFacebook();
        auto& social = ::services::SocialClient::of(device);
        ASSERT_TRUE(social.signInScreen().open);
        social.submitLogin(email, "password1");
        ASSERT_TRUE(pump(device, [&] { return !social.signInScreen().open; }))
            << "refused: " << static_cast<int>(social.signInScreen().refusal.value_or(::services::SignInRefusal::Refused));
    }

    // What the service holds for the device's player (logged in at the service).
    scopa::services::PlayerProfile serviceProfile(engine::Device& device) {
        return players().profile(::services::PlayerServiceClient::of(device).playerId());
    }
    bool loggedInAtService(engine::Device& device) { return ::services::PlayerServiceClient::of(device).IsClientLoggedIn(); }

    // The first row of the "total_score" board, as the service holds it.
    struct FirstRow {
        std::string playerId;
        std::int64_t value = 0;
    };
    std::optional<FirstRow> firstOnBoard() {
        std::optional<FirstRow> first;
        players().top("total_score", 0, 1, [&](const scopa::services::LeaderboardRow& row) {
            first = FirstRow{scopa::services::formatPlayerId(row.publicId), row.value};
        });
        return first;
    }

    scopa::services::PlayerServices& players() { return server_->players(); }

    // Statistics the services accept beside the game's own, set before SetUp.
    std::vector<scopa::services::DeclaredStatistic> moreStatistics_;
    engine::testing::ScratchFolder folder_;
    engine::Log serverLog_{"services"};
    std::unique_ptr<scopa::services::ServicesServer> server_;
    std::string base_;
    std::vector<std::unique_ptr<engine::Device>> devices_;
};

}  // namespace scopa::testing
