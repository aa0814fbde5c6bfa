/*
 * Checks how the services setting becomes a base URL, then runs the embedded services on a scratch
 * folder and uses them over HTTP. One test points a device's client at them and signs a new
 * account up; another restarts them on one folder to see which port they take. The services live
 * as long as their object, so the scopes decide when a port is free.
 */
#include <filesystem>

#include "embedded_services.h"
#include "profile_fixture.h"

namespace scopa::testing {
namespace {

TEST(ServicesSetting, AnEmptySettingMeansTheEmbeddedServicesAndOthersNameABaseUrl) {
    EXPECT_EQ(::services::servicesBaseUrl(""), std::nullopt);
    EXPECT_EQ(::services::servicesBaseUrl("127.0.0.1:7451"), "http://127.0.0.1:7451");
    EXPECT_EQ(::services::servicesBaseUrl("http://services.example:80/"), "http://services.example:80");
    EXPECT_EQ(::services::servicesBaseUrl("https://services.example"), "https://services.example");
    // In turn these have neither scheme nor port, no host, a space in the host, another scheme,
    // and a port that is no number.
    for (const std::string bad : {"services.example", "http://", "http://a b:1", "ftp://x:1", "host:port"}) {
        EXPECT_THROW(::services::servicesBaseUrl(bad), std::invalid_argument) << bad;
    }
}

TEST(EmbeddedServices, TheGameAloneHasWorkingServicesWithTheirDatabaseInItsDataFolder) {
    engine::testing::ScratchFolder folder;
    engine::Device device(engine::testing::testDeviceOptions(folder.path(), "solo"));
    scopa::services::EmbeddedServices embedded(device.files().persistentDataPath(), "scopa");
    EXPECT_TRUE(embedded.baseUrl().starts_with("http://127.0.0.1:"));
    EXPECT_TRUE(std::filesystem::exists(device.files().persistentDataPath() / "services" / "services.sqlite"));
    ::services::servicesConfig(device).baseUrl = embedded.baseUrl();

    // A whole sign-up and login through the device's own client.
    auto& social = ::services::SocialClient::of(device);
    social.Init(nullptr, nullptr);
    bool loggedIn = false;
    // Only a registration is submitted below, so it must complete this pending login and run the
    // callback.
    social.LogInWithReadPermissions({"public_profile"}, [&](const ::services::SocialLoginResult& result) { loggedIn = !result.Cancelled; });
    social.submitRegistration("Mario", "Rossi", "mario@example.org", "password1");
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!loggedIn && std::chrono::steady_clock::now() < deadline) {
        device.step(0.02);
        // The answer takes real time, whatever the device's clock says, so each step yields a
        // little and the deadline is on the steady clock.
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(loggedIn);
    EXPECT_TRUE(social.IsLoggedIn());
}

TEST(EmbeddedServices, TheyTakeThePortOfTheirLastRunWhenItIsFreeAndAnotherWhenItIsNot) {
    engine::testing::ScratchFolder folder;
    const auto portOf = [](const std::string& base) { return static_cast<std::uint16_t>(std::stoi(base.substr(base.rfind(':') + 1))); };
    std::uint16_t first = 0;
    {
        // The scope ends this run and gives its port back before the next one starts.
        scopa::services::EmbeddedServices embedded(folder.path(), "scopa");
        first = portOf(embedded.baseUrl());
    }
    {
        scopa::services::EmbeddedServices again(folder.path(), "scopa");
        EXPECT_EQ(portOf(again.baseUrl()), first);
    }
    std::uint16_t second = 0;
    {
        PortHolder taken(first);
        ASSERT_TRUE(taken.bound());
        scopa::services::EmbeddedServices elsewhere(folder.path(), "scopa");
        second = portOf(elsewhere.baseUrl());
        EXPECT_NE(second, first);
        scopa::services::testing::HttpClient http;
        EXPECT_EQ(http.get(elsewhere.baseUrl() + "/champions").status, 200);
    }
    // Both ports are free again here, so getting the second shows that the run in between replaced
    // the remembered port.
    scopa::services::EmbeddedServices last(folder.path(), "scopa");
    EXPECT_EQ(portOf(last.baseUrl()), second) << "the port of the last run, not of the first";
}

}  // namespace
}  // namespace scopa::testing
