// The usage statistics' switch on the settings page, as a player moves it:
// off, the events waiting are erased and no new one is kept; the page shows
// the choice when it opens again, in this run and the next.

#include "app/scenes/game_scenes.h"
#include "engine/automation/screen_finder.h"
#include "online/scene_names.h"
#include "services/analytics_client.h"
#include "shell/panel_iniziale.h"
#include "window_fixture.h"

namespace scopa::testing {
namespace {

class AnalyticsSwitchTest : public WindowTest {
protected:
    AnalyticsSwitchTest() {
        device->log().setStderrLevel(engine::LogLevel::Error);
        device->prefs().setInt(kPrivacyKey, 1);
        analytics = &::services::AnalyticsClient::attach(*device);
        registerGameScenes(*device);
        device->scenes().load(kLauncherScene);
        frames(3);
    }

    engine::Vector2 where(const std::string& name) {
        std::string problem;
        const auto seen = engine::automation::ScreenFinder(*device).visibleOne(name, problem);
        EXPECT_TRUE(seen && seen->point) << problem;
        return seen && seen->point ? *seen->point : engine::Vector2{0.0f, 0.0f};
    }
    bool shows(const std::string& name) { return engine::automation::ScreenFinder(*device).anyVisible(name); }

    void openSettings() {
        click(where("AbilitaPannello(4)"));
        frames(2);
    }
    // The switch pressed at its left (on) or right (off) end.
    void pressSwitch(bool on) {
        click(where("Statistiche") + engine::Vector2{on ? -25.0f : 25.0f, 0.0f});
        frames(2);
    }

    ::services::AnalyticsClient* analytics = nullptr;
};

TEST_F(AnalyticsSwitchTest, SwitchedOffTheWaitingEventsGoAndNoneIsKept) {
    analytics->LogEvent("BOT_GAME");
    ASSERT_EQ(analytics->waiting(), 1u);
    openSettings();
    pressSwitch(false);
    EXPECT_EQ(device->prefs().getInt(::services::kAnalyticsCollectionKey, 1), 0);
    EXPECT_EQ(analytics->waiting(), 0u);
    EXPECT_TRUE(shows("RigaStatistiche/Controllo/Spento"));
    analytics->LogEvent("ONLINE_GAME");
    EXPECT_EQ(analytics->waiting(), 0u);

    click(where("PannelliMenu[4]/Riquadro/AbilitaPannello(0)"));
    frames(2);
    openSettings();
    EXPECT_TRUE(shows("RigaStatistiche/Controllo/Spento")) << "the page shows the choice";
    EXPECT_FALSE(shows("RigaStatistiche/Controllo/Acceso"));
}

TEST_F(AnalyticsSwitchTest, SwitchedBackOnEventsAreKeptAgain) {
    openSettings();
    pressSwitch(false);
    pressSwitch(true);
    EXPECT_EQ(device->prefs().getInt(::services::kAnalyticsCollectionKey, 0), 1);
    EXPECT_TRUE(shows("RigaStatistiche/Controllo/Acceso"));
    analytics->LogEvent("ONLINE_GAME");
    EXPECT_EQ(analytics->waiting(), 1u);
}

}  // namespace
}  // namespace scopa::testing
