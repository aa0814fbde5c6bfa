// The analytics event of a matchmaking start, 0.1 s after Launcher.Connect:
// STRT_BG_<background>_MZ_<deck>, and _LOGGED for a player who logged in.

#include "match/match_hooks.h"
#include "online_fixture.h"
#include "rules/deck_choice.h"
#include "scoring/running_total.h"

namespace scopa::testing {
namespace {

class MatchmakingEvent : public OnlineTest {
protected:
    Giocatore& giocatore() {
        Giocatore& g = aggiungi("MARCO");
        g.device.statics<MatchHooks>().LogEvent = [this](const std::string& name) { logged.push_back(name); };
        return g;
    }
    std::vector<std::string> logged;
};

TEST_F(MatchmakingEvent, WithNothingChosenItNamesTheFirstBackgroundAndDeck) {
    // No room service: the launcher stays while the connection fails, and
    // the event's own time shows.
    engine::Device device(engine::testing::testDeviceOptions(folder.path(), "solo"));
    device.log().setStderrLevel(engine::LogLevel::Error);
    device.statics<MatchHooks>().LogEvent = [this](const std::string& name) { logged.push_back(name); };
    registerGameScenes(device);
    device.scenes().load(kLauncherScene);
    device.step(kFrame);
    Launcher::Instance(device)->Connect();
    // 0.1 s is reached in the seventh frame of 1/64 s.
    engine::testing::runFrames(device, 6, kFrame);
    EXPECT_TRUE(logged.empty()) << "not before 0.1 s";
    device.step(kFrame);
    EXPECT_EQ(logged, (std::vector<std::string>{"STRT_BG_1_MZ_1"}));
}

TEST_F(MatchmakingEvent, ItNamesTheChosenBackgroundAndDeckAndALoggedInPlayer) {
    Giocatore& g = giocatore();
    g.device.prefs().setInt(kSfondoSelezionatoKey, 2);
    g.device.prefs().setInt(kMazzoSelezionatoKey, 5);
    g.device.prefs().setString(kNomeUtenteKey, "mario.rossi");
    g.chiediPartita(casuale(true));
    secondi(0.25);
    EXPECT_EQ(logged, (std::vector<std::string>{"STRT_BG_2_MZ_5_LOGGED"}));
}

TEST_F(MatchmakingEvent, ALauncherLeftWithinTheTenthOfASecondStillLogsIt) {
    Giocatore& g = giocatore();
    g.chiediPartita(casuale(false));
    g.device.scenes().load(kWaitingTableScene);
    tick(2);
    EXPECT_EQ(logged, (std::vector<std::string>{"STRT_BG_1_MZ_1"}));
    secondi(0.5);
    EXPECT_EQ(logged.size(), 1u) << "logged once";
}

}  // namespace
}  // namespace scopa::testing
