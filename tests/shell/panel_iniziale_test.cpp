// The start screen's controller on a device without a window: the page
// switch and the banner, the connectivity check, the back key and its
// click, the window's close button, the new match after a second, the friend
// code, the sliders and the data reset.

#include <filesystem>
#include <fstream>

#include "engine/ui/slider.h"
#include "launcher_fixture.h"
#include "online/launcher.h"
#include "profile/playfab.h"
#include "rules/match_setup.h"
#include "shell/panel_no_connection.h"
#include "shell/scroll_manager.h"
#include "shell/shell_ports.h"
#include "shell/sound_and_vibration_manager.h"

namespace scopa::testing {
namespace {

// Stores the privacy consent before the launcher opens, so each test begins on the main page.
// Without it the screen opens on page 5, which asks for the consent, as the data reset test shows.
class PanelInizialeTest : public LauncherTest {
protected:
    void SetUp() override {
        device.prefs().setInt(kPrivacyKey, 1);
        openLauncher();
    }
};

// One requested page and the pages expected on screen afterwards, in the order pagesShown() lists
// them. For page 2 that is {0, 2}: the main page stays visible beneath it.
struct PageCase {
    int page;
    std::vector<int> shown;
};

class PageSwitch : public PanelInizialeTest, public ::testing::WithParamInterface<PageCase> {};

// Pages 2 and 4 open over the main page; every other one replaces it.
TEST_P(PageSwitch, ShowsThePageAloneOrOverTheOneBeneath) {
    schermata()->AbilitaPannello(GetParam().page);
    EXPECT_EQ(pagesShown(), GetParam().shown);
    // The state holds the page asked for, not the one beneath: with pages 0 and 4 both on screen
    // it is 4.
    EXPECT_EQ(schermata()->statoatuale, GetParam().page);
}

// The last argument names each case after its page, so a failure reads page4 rather than a bare
// index.
INSTANTIATE_TEST_SUITE_P(Pages, PageSwitch,
                         ::testing::Values(PageCase{0, {0}}, PageCase{1, {1}}, PageCase{2, {0, 2}}, PageCase{3, {3}},
                                           PageCase{4, {0, 4}}, PageCase{5, {5}}, PageCase{6, {6}}),
                         [](const auto& param) { return "page" + std::to_string(param.param.page); });

// Writes one word per call into a single string, so one comparison checks how many calls came and
// in what order.
class FakeBanner : public BannerPort {
public:
    void ShowBanner() override { calls += "show "; }
    void HideBanner() override { calls += "hide "; }
    std::string calls;
};

TEST_F(PanelInizialeTest, TheBannerShowsOnTheMainPageOnlyAndGoesWhenMatchmakingStarts) {
    FakeBanner banner;
    // The port is set after the launcher has opened, so calls made while opening are not recorded.
    // It holds a plain pointer to a local object, while the device belongs to the fixture and
    // outlives the test body.
    device.statics<ShellPorts>().banner = &banner;
    schermata()->AbilitaPannello(PanelIniziale::Personalizza);
    schermata()->AbilitaPannello(PanelIniziale::Principale);
    schermata()->LanciatoreConnect(false);
    // One word for each step: leaving for page 3 hides the banner, coming back shows it, and
    // starting a match hides it again.
    EXPECT_EQ(banner.calls, "hide show hide ");
    // Clears the pointer before the local banner goes, and sets up the last check: a page switch
    // has to work with no banner port at all.
    device.statics<ShellPorts>().banner = nullptr;
    schermata()->AbilitaPannello(PanelIniziale::Personalizza);
    EXPECT_EQ(pagesShown(), std::vector<int>{3});
}

// The leaderboard refused for want of a network keeps the main page as it
// was: its banner stays.
TEST_F(PanelInizialeTest, ARefusedLeaderboardLeavesTheBannerOnTheMainPage) {
    FakeBanner banner;
    device.statics<ShellPorts>().banner = &banner;
    device.facts().setNetworkReachable(false);
    schermata()->AbilitaPannello(PanelIniziale::Classifica);
    // An empty record rules out a hide followed by a show as well, which would look the same on
    // screen at the end.
    EXPECT_EQ(banner.calls, "");
    EXPECT_EQ(pagesShown(), std::vector<int>{0});
    EXPECT_TRUE(shows(schermata()->PannelloNoConnection));
    device.facts().setNetworkReachable(true);
    schermata()->AbilitaPannello(PanelIniziale::Classifica);
    EXPECT_EQ(banner.calls, "hide ");
    EXPECT_EQ(pagesShown(), std::vector<int>{1});
    // The device outlives this local banner, so the pointer must not stay behind.
    device.statics<ShellPorts>().banner = nullptr;
}

TEST_F(PanelInizialeTest, WithoutANetworkTheLeaderboardAndMatchmakingAreRefusedWithTheMessage) {
    device.facts().setNetworkReachable(false);
    // Moves to page 3 first. From the main page, a refusal that wrongly fell back to page 0 would
    // look the same as one that changed nothing.
    schermata()->AbilitaPannello(PanelIniziale::Personalizza);
    schermata()->AbilitaPannello(PanelIniziale::Classifica);
    EXPECT_EQ(pagesShown(), std::vector<int>{3});
    EXPECT_EQ(schermata()->statoatuale, PanelIniziale::Personalizza);
    EXPECT_TRUE(shows(schermata()->PannelloNoConnection));
    schermata()->LanciatoreConnect(true);
    // The refusal comes before anything starts: neither the connecting panel nor the launcher's
    // own flag is set, so there is nothing to undo.
    EXPECT_FALSE(shows(schermata()->PannelloConnecting));
    EXPECT_FALSE(Launcher::Instance(device)->isConnecting);
    EXPECT_TRUE(PanelIniziale::ThereIsNOConnection(device));
    device.facts().setNetworkReachable(true);
    EXPECT_FALSE(PanelIniziale::ThereIsNOConnection(device));
}

TEST_F(PanelInizialeTest, TheBackKeyClicksAndLeadsBackOrTogglesTheQuitConfirmation) {
    schermata()->AbilitaPannello(PanelIniziale::Impostazioni);
    // Drops whatever sounded while the launcher and the settings page opened, so the list below
    // holds the clicks of the three key presses alone.
    speaker.played.clear();
    press(engine::Key::Escape);
    EXPECT_EQ(pagesShown(), std::vector<int>{0});
    // One press does one thing: from the settings it leads back to the main page, and it takes
    // another press there to open the confirmation.
    EXPECT_FALSE(shows(schermata()->PannelloQuit));
    press(engine::Key::Escape);
    EXPECT_TRUE(shows(schermata()->PannelloQuit));
    press(engine::Key::Escape);
    EXPECT_FALSE(shows(schermata()->PannelloQuit));
    EXPECT_EQ(speaker.played, (std::vector<std::string>{"click", "click", "click"}));

    // With the sound off the back key still works, silently.
    SoundAndVibrationManager::Instance(device)->SetAudioAble(1);
    speaker.played.clear();
    press(engine::Key::Escape);
    EXPECT_TRUE(shows(schermata()->PannelloQuit));
    EXPECT_TRUE(speaker.played.empty());
}

TEST_F(PanelInizialeTest, ClosingTheWindowAsksFirstAndASecondCloseQuits) {
    // Starts from a page other than the main one: the back key would lead back from here, but
    // closing the window has to ask at once.
    schermata()->AbilitaPannello(PanelIniziale::Privacy);
    device.facts().requestClose();
    EXPECT_TRUE(shows(schermata()->PannelloQuit));
    EXPECT_FALSE(device.facts().quitRequested());
    // The confirmation opened by the first request is still showing, and that is what makes this
    // one count as the answer.
    device.facts().requestClose();
    EXPECT_TRUE(device.facts().quitRequested());
}

TEST_F(PanelInizialeTest, AwayFromTheStartScreenTheWindowClosesAtOnce) {
    device.scenes().load(kLoadingConnectionScene);
    // Lets the scene change take effect first. The quit is then checked straight after the
    // request, with no frame between, so nothing may put it off.
    frames(2);
    device.facts().requestClose();
    EXPECT_TRUE(device.facts().quitRequested());
}

TEST_F(PanelInizialeTest, AJoinNeedsAFriendCodeAndSendsItTrimmedAndInCapitals) {
    schermata()->AbilitaPannello(PanelIniziale::GiocaConAmici);
    // With false this is the joining side, as PlayFriendState 2 shows below. No code has been
    // typed yet, so the call must end at the notice.
    schermata()->LanciatoreFriendConnect(false);
    EXPECT_TRUE(shows(&schermata()->notice->gameObject()));
    EXPECT_EQ(schermata()->notice->Testo->text, "Scrivi il codice del tuo amico");
    EXPECT_FALSE(shows(schermata()->PannelloConnecting));

    // Blanks on both sides and small letters: the room name has to come out as "ANNA", so that two
    // players typing the same code differently still meet.
    schermata()->InputNomeStanza->setText("  anna  ");
    schermata()->CheckBox->setIsOn(true);
    schermata()->LanciatoreFriendConnect(false);
    const MatchSetup& setup = device.statics<MatchSetup>();
    EXPECT_EQ(setup.PlayFriendState, 2);
    EXPECT_EQ(setup.PlayWithFriendRoom, "ANNA");
    EXPECT_TRUE(setup.IsScopaFalsetta);
    EXPECT_TRUE(shows(schermata()->PannelloConnecting));
    EXPECT_TRUE(Launcher::Instance(device)->isConnecting);
}

TEST_F(PanelInizialeTest, TheSoundSwitchStoresItsPositionAndSilencesSoundsAtOnceButNotTheVibration) {
    schermata()->AbilitaPannello(PanelIniziale::Impostazioni);
    frame();
    ScrollManager* suono = nullptr;
    for (ScrollManager* scroll : device.world().findObjectsOfType<ScrollManager>()) {
        // Slider 0 is the sound switch; it is found by its number because several ScrollManager
        // objects share the settings page.
        if (scroll->IdScroll == 0) suono = scroll;
    }
    ASSERT_NE(suono, nullptr);
    EXPECT_TRUE(suono->ScritteOnOf[0]->activeSelf());
    int vibrations = 0;
    device.facts().onVibrate = [&vibrations] { ++vibrations; };

    // Setting the value is enough to store and apply it; no frame is stepped before the checks.
    suono->MySlide->setValue(1.0f);
    // The stored number runs against the key's name: 1 means off and 0 means on. The default of -1
    // tells a missing key from a stored 0.
    EXPECT_EQ(device.prefs().getInt("AbledAudio", -1), 1);
    EXPECT_EQ(device.prefs().getInt("AbledVibration", -1), 0);
    EXPECT_FALSE(suono->ScritteOnOf[0]->activeSelf());
    EXPECT_TRUE(suono->ScritteOnOf[1]->activeSelf());
    EXPECT_EQ(suono->ImmagineSelettore->color, suono->ColoriImmagineSelettore[1]);
    speaker.played.clear();
    SoundAndVibrationManager& suoni = *SoundAndVibrationManager::Instance(device);
    suoni.PlayAudio(0);
    suoni.PlayCartaTavolo();
    suoni.PlayVibration();
    EXPECT_TRUE(speaker.played.empty());
    // The one vibration comes from the PlayVibration() call above: the two switches are kept
    // apart, and sound off does not touch it.
    EXPECT_EQ(vibrations, 1);

    suono->MySlide->setValue(0.0f);
    suoni.PlayAudio(0);
    EXPECT_EQ(speaker.played, std::vector<std::string>{"click"});
}

TEST_F(PanelInizialeTest, TheDataResetDeletesEveryPreferenceAndTheSignInButNotTheDecks) {
    engine::Prefs& prefs = device.prefs();
    prefs.setInt("TotalScore", 340);
    prefs.setString("NomeUtente", "MarioR");
    prefs.setInt("AbledVibration", 1);
    prefs.save();
    const std::filesystem::path data = device.files().persistentDataPath();
    std::ofstream(data / "social_token.json") << R"({"access_token": "t", "user_id": "u", "expires_at": 1})";
    std::filesystem::create_directories(data / "Toscane");
    std::ofstream(data / "Toscane" / "1.png") << "deck";
    // Kept only to compare addresses after the restart; it must not be dereferenced once the reset
    // has run.
    const Playfab* prima = Playfab::instance(device);

    schermata()->CancellaDatiERiavvia();
    // The restart loads the launcher again over several frames, so schermata() is asked for anew
    // afterwards instead of being kept from before.
    frames(6);
    ASSERT_NE(schermata(), nullptr);
    EXPECT_EQ(pagesShown(), std::vector<int>{5}) << "a fresh start asks for the consent again";
    for (const char* key : {"Privacy", "TotalScore", "NomeUtente", "AbledVibration"}) EXPECT_FALSE(prefs.hasKey(key)) << key;
    EXPECT_FALSE(std::filesystem::exists(data / "social_token.json"));
    EXPECT_TRUE(std::filesystem::exists(data / "Toscane" / "1.png"));
    EXPECT_NE(Playfab::instance(device), prima);
}

// Leaves the opening to each test: the restart flag and the network state have to be in place
// before the launcher scene loads, and PanelInizialeTest would already have opened it.
class AutoRestartTest : public LauncherTest {};

TEST_F(AutoRestartTest, ARandomMatchIsSoughtOneSecondAfterTheLauncherOpensInTheModeLastPlayed) {
    device.prefs().setInt(kPrivacyKey, 1);
    device.prefs().setInt(kAutoRestartKey, 1);
    MatchSetup& setup = device.statics<MatchSetup>();
    setup.IsScopaFalsetta = false;
    // Leftovers of a match with a friend. The restart seeks a random opponent, so the launcher has
    // to reset both, while IsScopaFalsetta must survive.
    setup.PlayFriendState = 1;
    setup.PlayWithFriendRoom = "ANNA";
    device.scenes().load(kLauncherScene);
    frame();  // the scene is built and started
    const double opened = device.time().time;
    ASSERT_NE(schermata(), nullptr);
    EXPECT_TRUE(shows(schermata()->PannelloConnecting));
    // The flag is used up on opening, not when the search begins, so opening the launcher once
    // more does not start another match.
    EXPECT_EQ(device.prefs().getInt(kAutoRestartKey, -1), 0);
    EXPECT_EQ(setup.PlayFriendState, 0);
    EXPECT_EQ(setup.PlayWithFriendRoom, "");
    while (device.time().time + kFrame < opened + PanelIniziale::kAttesaRiavvio - 1e-9) frame();
    // The loop above stops on the last frame before the wait is over, with 1e-9 to absorb
    // rounding. The connecting panel has been up all along, yet the search has not begun.
    EXPECT_FALSE(Launcher::Instance(device)->isConnecting);
    frames(2);
    EXPECT_TRUE(Launcher::Instance(device)->isConnecting);
    EXPECT_FALSE(setup.IsScopaFalsetta);
}

TEST_F(AutoRestartTest, WithoutANetworkTheConnectingPanelGivesWayToTheMessage) {
    device.prefs().setInt(kPrivacyKey, 1);
    device.prefs().setInt(kAutoRestartKey, 1);
    device.facts().setNetworkReachable(false);
    device.scenes().load(kLauncherScene);
    frame();
    ASSERT_NE(schermata(), nullptr);
    // The panel shows even without a network, since the connection is checked only when the wait
    // ends; the message then takes its place.
    EXPECT_TRUE(shows(schermata()->PannelloConnecting));
    seconds(PanelIniziale::kAttesaRiavvio + 0.1);
    EXPECT_FALSE(Launcher::Instance(device)->isConnecting);
    EXPECT_FALSE(shows(schermata()->PannelloConnecting));
    EXPECT_TRUE(shows(schermata()->PannelloNoConnection));
}

}  // namespace
}  // namespace scopa::testing
