#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "services/analytics_client.h"
#include "services/http_client.h"
#include "services/services_config.h"
#include "services_server.h"
#include "support/test_device.h"

namespace scopa::testing {

// 2024-03-15 12:00 UTC, on the collector's clock and the devices'.
inline constexpr std::int64_t kNowSeconds = 1710504000;
inline constexpr const char* kSummaryKey = "summary-key-for-tests";

// A collector of our own (the player services) on loopback, its database in
// the test's folder, stopped with the test.
class TestCollector {
public:
    explicit TestCollector(const std::filesystem::path& folder) {
        services::ServicesSettings settings;
        settings.host = "127.0.0.1";
        settings.port = 0;
        settings.dataDir = folder;
        settings.passwordCost = services::PasswordCost::Minimum;
        settings.perAddress = {};
        settings.analyticsKey = kSummaryKey;
        settings.clock = [] { return kNowSeconds; };
        server_ = std::make_unique<services::ServicesServer>(settings, log_);
        server_->start();
    }

    std::string baseUrl() const { return server_->baseUrl(); }

    // How often the collector counted `name` on the day of kNowSeconds.
    int count(const std::string& name) {
        const auto reply = http_.get(baseUrl() + "/analytics/summary?from=2024-03-15&to=2024-03-15",
                                     {std::string("Authorization: Bearer ") + kSummaryKey});
        EXPECT_EQ(reply.status, 200) << reply.body;
        const nlohmann::json summary = reply.json();
        for (const auto& row : summary["counts"]) {
            if (row["name"] == name) return row["count"];
        }
        return 0;
    }

    services::testing::HttpClient& http() { return http_; }

private:
    engine::Log log_{"collector"};
    std::unique_ptr<services::ServicesServer> server_;
    services::testing::HttpClient http_;
};

// A device of the game with its analytics, one run of the game: made again
// on the same folder, it is the next launch.
struct AnalyticsRun {
    AnalyticsRun(const std::filesystem::path& folder, const std::string& collector)
        : device(engine::testing::testDeviceOptions(folder, "player")) {
        device.log().setStderrLevel(engine::LogLevel::Error);
        ::services::servicesConfig(device).baseUrl = collector;
        ::services::AnalyticsOptions options;
        options.nowMs = [] { return kNowSeconds * 1000; };
        client = &::services::AnalyticsClient::attach(device, options);
    }

    // Steps frames of 0.1 s until `done` holds, for at most 10 s of real
    // time: the collector answers over a real socket.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            device.step(0.1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    engine::Device device;
    ::services::AnalyticsClient* client = nullptr;
};

// An address on loopback where nothing listens: every request is refused.
inline constexpr const char* kNobodyThere = "http://127.0.0.1:1";

}  // namespace scopa::testing
