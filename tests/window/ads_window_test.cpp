// The ads as a player meets them, through `scopa --script` in the
// driverless window, with the house ads of the embedded services: the banner
// on the main page only, an interstitial at the table's exit that may be
// closed after its wait, and rewarded videos that give an hour without ads
// when watched to the end and nothing when closed early.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "program_fixture.h"
#include "promo/boost_time.h"

namespace scopa::testing {
namespace {

class AdsWindowTest : public ProgramTest {
protected:
    // On the virtual clock unless `realTime`: the ad service times a
    // rewarded video by the wall clock, as it must.
    void play(const std::string& lines, bool realTime = false) {
        std::vector<std::string> arguments{"--size", "640x360", "--script", script(lines).string()};
        if (!realTime) arguments.insert(arguments.begin(), "--fixed-step");
        const ProgramRun r = run(arguments);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    std::string savedBoostTime() {
        std::ifstream file(dataFolder() / "prefs.json");
        const nlohmann::json prefs = nlohmann::json::parse(file, nullptr, false);
        return prefs.is_object() && prefs.contains("SavedBoostTime") ? prefs["SavedBoostTime"].value("string", "") : "";
    }
};

TEST_F(AdsWindowTest, TheBannerShowsOnTheMainPageOnlyAndTheTablesExitShowsAnInterstitialClosedAfterItsWait) {
    play(R"(click ConfirmPrivacy
wait-until Banner visible 10
click AbilitaPannello(4)
expect hidden Banner
key Escape
wait-until Banner visible 5
click LanciatoreConnect(false)
expect hidden Banner
wait-until Card1 visible 20
wait-until ConnectingPanel hidden 20
wait-until Scritta0 visible 60
expect hidden Banner
key Escape
expect visible ExitPanel
click EsciStanza
wait-until Interstitial visible 10
expect hidden Interstitial/Chiudi
expect visible AttesaChiudi
wait 3.1
expect visible Interstitial/Chiudi
click Interstitial/Chiudi
wait-until Interstitial hidden 2
click AbilitaPannello(4)
expect visible PannelliMenu[4]
)");
}

TEST_F(AdsWindowTest, TheBackKeyClosesAnAdWhenItsControlWouldAndNeverReachesThePageOrTableBeneath) {
    play(R"(click ConfirmPrivacy
wait-until ButtonSkipAds visible 5
wait 1
click ButtonSkipAds
wait-until RewardedVideo visible 10
key Escape
wait-until RewardedVideo hidden 2
expect text TestoToastSimulato "Video not watched"
expect hidden PannelloQuit
click LanciatoreConnect(false)
wait-until Card1 visible 20
wait-until ConnectingPanel hidden 20
wait-until Scritta0 visible 60
key Escape
click EsciStanza
wait-until Interstitial visible 10
key Escape
wait 0.5
expect visible Interstitial
expect hidden PannelloQuit
wait 3
key Escape
wait-until Interstitial hidden 2
expect hidden PannelloQuit
click AbilitaPannello(4)
expect visible PannelliMenu[4]
)");
}

TEST_F(AdsWindowTest, AVideoWatchedToItsEndGivesAnHourWithoutAdsAndOneClosedEarlyNothing) {
    play(R"(click ConfirmPrivacy
wait-until ButtonSkipAds visible 5
wait 1
click ButtonSkipAds
wait-until RewardedVideo visible 10
click RewardedVideo/Chiudi
wait-until RewardedVideo hidden 5
expect text TestoToastSimulato "Video not watched"
wait 1
click ButtonSkipAds
wait-until RewardedVideo visible 10
wait-until RewardedVideo hidden 30
wait 0.5
click AbilitaPannello(4)
key Escape
wait 1
expect hidden Banner
)",
         true);
    const std::optional<LocalMoment> deadline = parseBoostTime(savedBoostTime());
    ASSERT_TRUE(deadline) << savedBoostTime();
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    EXPECT_NEAR(std::chrono::duration<double>(*deadline - now).count(), 3600.0, 120.0);
}

}  // namespace
}  // namespace scopa::testing
