// The start screen as a player meets it, through `scopa --script` in the
// driverless window: the first start, the days of play and the review
// request, the back key, the pages that need a network, the message about
// the last match, the new match the table asked for, the settings'
// switches, the data reset and the screenshot key. Each run starts from
// the preferences a test writes and leaves them for the test to read.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "start_screen_fixture.h"

namespace scopa::testing {
namespace {

// Runs the whole program on short scripts and checks pages and stored preferences, either from
// within the script or from the data folder once the program has ended. Most tests seed the
// preferences first and then call play(). When a test plays more than once, the later run starts
// from what the earlier one stored, so the order of the calls matters. The day is passed to each
// run, which lets a test step from one date to another without waiting.
TEST_F(StartScreenTest, TheFirstStartAsksForConsentIgnoresTheBackKeyAndCountsTheFirstDay) {
    // The run is on 2025-03-05, hence LastDay 5. The short wait after Escape gives a quit page
    // time to appear before the script checks that none did.
    play("wait-until PannelloPrivacyIniziale visible 5\n"
         "expect hidden LanciatoreConnect(false)\n"
         "key Escape\n"
         "wait 0.2\n"
         "expect visible PannelloPrivacyIniziale\n"
         "expect hidden PannelloQuit\n"
         "expect pref PlaysDays 1\n"
         "expect pref LastDay 5\n"
         "click ConfirmPrivacy\n"
         "expect pref Privacy 1\n"
         "expect visible LanciatoreConnect(false)\n"
         "expect hidden PannelloPrivacyIniziale\n");
    // Accepted once, never asked again.
    play(std::string(kMainPage) + "expect hidden PannelloPrivacyIniziale\n", "2025-03-06");
}

TEST_F(StartScreenTest, TheSameDayOfTwoMonthsCountsOnceAndTheNextDayCountsAgain) {
    seedPrefs({{"Privacy", 1}});
    // Only the day of the month is compared: 5 March stores 5, 5 April finds the same 5 and adds
    // nothing, and 6 April differs and brings the count to 2.
    play(std::string(kMainPage) + "expect pref PlaysDays 1\n", "2025-03-05");
    play(std::string(kMainPage) + "expect pref PlaysDays 1\n", "2025-04-05");
    play(std::string(kMainPage) + "expect pref PlaysDays 2\nexpect pref LastDay 6\n", "2025-04-06");
}

TEST_F(StartScreenTest, TheReviewRequestOnTheFourthDayAnsweredNeverDoesNotComeBack) {
    // Three days counted and the last one a 4, so a run on the 5th makes the fourth day and brings
    // up the request.
    seedPrefs({{"Privacy", 1}, {"PlaysDays", 3}, {"LastDay", 4}});
    play("wait-until NonMostrarePiu visible 5\n"
         "expect hidden LanciatoreConnect(false)\n"
         "expect pref PlaysDays 4\n"
         "click NonMostrarePiu\n"
         "expect pref PlaysDays -1\n"
         "expect visible LanciatoreConnect(false)\n");
    // The 9th is a new day, yet the count stays at -1: that value marks the answer "never" and
    // must not be counted up from.
    play(std::string(kMainPage) + "wait 0.5\nexpect hidden NonMostrarePiu\nexpect pref PlaysDays -1\n", "2025-03-09");
}

TEST_F(StartScreenTest, TheReviewRequestWaitsForThePrivacyConsent) {
    // No Privacy value is seeded, so the consent page comes first. The day is still counted, from
    // 3 to 4, but the request stays hidden even after consent and appears only at the next start.
    seedPrefs({{"PlaysDays", 3}, {"LastDay", 4}});
    play("wait-until PannelloPrivacyIniziale visible 5\n"
         "expect hidden NonMostrarePiu\n"
         "expect pref PlaysDays 4\n"
         "click ConfirmPrivacy\n"
         "expect visible LanciatoreConnect(false)\n");
    // Putting the review off stores 0, not the -1 that ends the requests for good.
    play("wait-until NonMostrarePiu visible 5\nclick RecensisciDopo\nexpect pref PlaysDays 0\n", "2025-03-06");
}

TEST_F(StartScreenTest, TheBackKeyTogglesTheQuitConfirmationOnTheMainPageAndLeadsBackFromAnyOther) {
    seedPrefs({{"Privacy", 1}});
    // One press must do one thing: on the main page it opens or closes the quit confirmation, and
    // on pages 4 and 3 it only goes back. That is why the confirmation is checked as hidden after
    // each return.
    play(std::string(kMainPage) +
         "key Escape\n"
         "expect visible PannelloQuit\n"
         "key Escape\n"
         "expect hidden PannelloQuit\n"
         "click AbilitaPannello(4)\n"
         "expect visible PannelliMenu[4]\n"
         "key Escape\n"
         "expect hidden PannelliMenu[4]\n"
         "expect hidden PannelloQuit\n"
         "click AbilitaPannello(3)\n"
         "expect hidden LanciatoreConnect(false)\n"
         "key Escape\n"
         "expect visible LanciatoreConnect(false)\n"
         "expect hidden PannelliMenu[3]\n"
         "expect hidden PannelloQuit\n");
}

TEST_F(StartScreenTest, WithoutANetworkTheLeaderboardAndThePlayButtonsStayShutAndSaySoForAMoment) {
    seedPrefs({{"Privacy", 1}});
    // The second click comes while the message from the first is still up, so the 2.2 seconds are
    // measured from the last refused press.
    play(std::string(kMainPage) +
             "click AbilitaPannello(1)\n"
             "expect hidden PannelliMenu[1]\n"
             "expect visible LanciatoreConnect(false)\n"
             "expect visible PannelloNoConnection\n"
             "click LanciatoreConnect(false)\n"
             "expect hidden PannelloConnecting\n"
             "wait 2.2\n"
             "expect hidden PannelloNoConnection\n",
         "2025-03-05", {"--set", "network=offline"});
}

TEST_F(StartScreenTest, TheInactivityMessageIsShownOnce) {
    seedPrefs({{"Privacy", 1}, {"DisconnessioneConnessione", 2}});
    // The stored 2 selects this message and not the one about the connection. It is already back
    // to 0 before the panel is closed, so leaving the program with the panel open would not bring
    // it up again.
    play("wait-until PannelloDisconnessoInattivita visible 5\n"
         "expect hidden PannelloNoConnection\n"
         "expect pref DisconnessioneConnessione 0\n"
         "click PannelloDisconnessoInattivita/Riquadro/Chiudi\n"
         "expect hidden PannelloDisconnessoInattivita\n");
    play(std::string(kMainPage) + "wait 0.5\nexpect hidden PannelloDisconnessoInattivita\n");
}

TEST_F(StartScreenTest, AutoRestartLooksForANewRandomMatchASecondAfterTheLauncherOpens) {
    seedPrefs({{"Privacy", 1}, {"AutoRestart", 1}});
    // The request is cleared as soon as the search page shows, so it serves for one start only.
    // The 0.8 seconds end inside the one-second delay, and the matchmaking panel must follow
    // within the next 3.
    play("wait-until PannelloConnecting visible 5\n"
         "expect pref AutoRestart 0\n"
         "wait 0.8\n"
         // Still on the launcher: the waiting table is not there yet.
         "expect visible PannelloConnecting\n"
         "wait-until MatchMakingPanel visible 3\n");
}

TEST_F(StartScreenTest, TheSoundSwitchIsStoredAtOnceAndShownAsStoredNextTime) {
    seedPrefs({{"Privacy", 1}});
    // The stored value runs against its name: with nothing seeded the switch shows Acceso, and
    // after the drag AbledAudio is 1 and it shows Spento. The vibration checks make sure that the
    // drag moved only its own switch.
    play(std::string(kMainPage) +
         "click AbilitaPannello(4)\n"
         "expect visible RigaSuono/Controllo/Acceso\n"
         "drag Suono 60 0\n"
         "expect pref AbledAudio 1\n"
         "expect pref AbledVibration 0\n"
         "expect visible RigaSuono/Controllo/Spento\n"
         "expect hidden RigaSuono/Controllo/Acceso\n"
         "expect visible RigaVibrazione/Controllo/Acceso\n");
    play(std::string(kMainPage) +
         "click AbilitaPannello(4)\n"
         "expect visible RigaSuono/Controllo/Spento\n"
         "expect pref AbledAudio 1\n");
}

TEST_F(StartScreenTest, TheDataResetForgetsThePlayerAndTheSignInButKeepsDownloadedDecks) {
    seedPrefs({{"Privacy", 1}, {"TotalScore", 120}, {"AbledAudio", 1}, {"PlaysDays", 2}});
    play(kMainPage);  // makes the deck folders
    std::vector<std::filesystem::path> decks;
    // The deck folders are found by elimination: every folder the first run left except services.
    // A new folder of another kind in the data folder would be taken for a deck here.
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder())) {
        if (entry.is_directory() && entry.path().filename() != "services") decks.push_back(entry.path() / "carta.png");
    }
    // With no folder found, the loops over the decks would check nothing and the test would pass
    // without proof.
    ASSERT_FALSE(decks.empty());
    for (const auto& file : decks) std::ofstream(file) << "deck";
    std::ofstream(dataFolder() / "social_token.json") << R"({"access_token": "t", "user_id": "u", "expires_at": 1})";

    // After the reset the program behaves as on a first start: the consent page is back and the
    // day count is 1, not a continuation of the seeded 2.
    play(std::string(kMainPage) +
         "click AbilitaPannello(4)\n"
         "click CancellaDati\n"
         "click CancellaDatiERiavvia\n"
         "wait-until PannelloPrivacyIniziale visible 5\n"
         "expect pref PlaysDays 1\n");
    const Json after = prefs();
    // PlaysDays is not in this list because the restart writes it again at once.
    for (const char* gone : {"Privacy", "TotalScore", "AbledAudio"}) EXPECT_FALSE(after.contains(gone)) << gone;
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "social_token.json"));
    for (const auto& file : decks) EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

TEST_F(StartScreenTest, TheScreenshotKeySavesTheScreenButNotWhileTypingInAField) {
    seedPrefs({{"Privacy", 1}});
    // The first s is pressed on the main page and takes picture 0, which brings the count to 1.
    // The second goes to the focused field as a letter, so the count stays at 1 and no picture 1
    // appears.
    play(std::string(kMainPage) +
         "key s\n"
         "wait 0.2\n"
         "click AbilitaPannello(2)\n"
         "click InputNomeStanza\n"
         "key s\n"
         "wait 0.2\n"
         "expect pref IMAGE_CNT 1\n");
    // The name carries the window size that play() asks for, 640x360, and an index that starts at
    // 0.
    EXPECT_TRUE(std::filesystem::exists(dataFolder() / "Screenshots" / "Screenshot_640x360_0.png"));
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "Screenshots" / "Screenshot_640x360_1.png"));
}

}  // namespace
}  // namespace scopa::testing
