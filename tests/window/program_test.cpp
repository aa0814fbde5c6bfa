// The built `scopa` program as a person or a test script runs it: whole
// games through its window under SDL's driverless video, its scripts, its
// flags, settings and the no-display path. Each run gets its own home,
// configuration and data folders.

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "program_fixture.h"


namespace scopa::testing {
namespace {

// A whole game through the window, from the launcher's button to the
// results panel, each move clicked where the card is drawn.
TEST_F(ProgramTest, AutoplayFinishesAFalsettaGameAgainstTheBot) {
    const std::filesystem::path shots = folder.path() / "shots";
    const ProgramRun r = run({"--autoplay", "--opponent", "bot", "--mode", "falsetta", "--fixed-step", "--json", "--size",
                       "640x360", "--seed", "5", "--screenshots", shots.string()});
    // Stops the test here if the run failed, with the program's error output shown, since parsing
    // missing or partial JSON would only throw and hide the cause.
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json line = nlohmann::json::parse(r.out);
    EXPECT_EQ(line["games"], 1);
    EXPECT_EQ(line["finished"], 1);
    EXPECT_EQ(line["errors"], 0);
    EXPECT_GT(line["frames"].get<int>(), 100);
    EXPECT_GT(line["frame_ms"]["max"].get<double>(), 0.0);
    // The launcher, six deals and the results.
    EXPECT_EQ(line["screenshots"], 8);
    // The count alone would not show which moments were captured, so the first, an early and the
    // last picture are also looked up by name.
    EXPECT_TRUE(std::filesystem::exists(shots / "launcher.png"));
    EXPECT_TRUE(std::filesystem::exists(shots / "game1-deal1.png"));
    EXPECT_TRUE(std::filesystem::exists(shots / "game1-results.png"));
}

// Between two games the embedded services show an advert over the screen;
// the autoplayer closes it as a player would, or it would press beneath it
// for ever and never start the second game.
TEST_F(ProgramTest, AutoplayPlaysOnPastTheAdvertBetweenGames) {
    // No mode is named, so the run uses the program's own default. A count of two finished games
    // is what shows the advert was passed, as the second cannot start beneath it.
    const ProgramRun r = run({"--autoplay", "--opponent", "bot", "--games", "2", "--fixed-step", "--json", "--size",
                              "320x240", "--seed", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json line = nlohmann::json::parse(r.out);
    EXPECT_EQ(line["finished"], 2);
    EXPECT_EQ(line["errors"], 0);
}

// No --server is given and the fixture removes SCOPA_SERVER from the environment, so the online
// opponent is found without any room server being configured.
TEST_F(ProgramTest, AutoplayFinishesAClassicGameAgainstAnOnlineOpponent) {
    const ProgramRun r = run({"--autoplay", "--opponent", "online", "--mode", "classic", "--fixed-step", "--json", "--size",
                       "640x360", "--seed", "11"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json line = nlohmann::json::parse(r.out);
    EXPECT_EQ(line["finished"], 1);
    EXPECT_EQ(line["errors"], 0);
}

TEST_F(ProgramTest, AScriptPlaysThroughTheWindowAndPasses) {
    // The scratch home has no stored preferences, so the privacy panel comes first and must be
    // confirmed before the launcher can be used. Escape is tried in both places: it opens the quit
    // panel on the launcher and the exit panel at the table. The 30 cards left are a 40-card deck
    // less four on the table and three for each of two players. The final wait proves that leaving
    // the room leads back to the launcher.
    const ProgramRun r = run({"--fixed-step", "--size", "640x360", "--script", script(R"(# to a bot match and out again
wait-until PannelloPrivacyIniziale visible 5
click ConfirmPrivacy
expect visible LanciatoreConnect(true)
expect hidden PannelloQuit
key Escape
expect visible PannelloQuit
click ChiudiPannelloQuit
expect hidden PannelloQuit
click LanciatoreConnect(false)
wait-until Card1 visible 20
wait-until ConnectingPanel hidden 20
wait-until Scritta0 visible 60
expect text CarteRimanenti "30"
key Escape
expect visible ExitPanel
click EsciStanza
wait-until LanciatoreConnect(false) visible 10
)").string()});
    EXPECT_EQ(r.status, 0) << r.err;
}

// A script cuts the window's link in a bot match: the reconnecting panel
// covers the table until the link is back, and the game goes on.
TEST_F(ProgramTest, AScriptCutsTheLinkAndTheTableWaitsUnderThePanelUntilItIsBack) {
    // The reconnecting panel is first checked to be hidden, so its later appearance must come from
    // the cut. With the link dropped for 2 seconds, the panel has 1 second to appear and 6 to go
    // away. The count is still 30 afterwards, so the interruption cost no cards from the deck.
    const ProgramRun r = run({"--fixed-step", "--size", "640x360", "--script", script(R"(wait-until PannelloPrivacyIniziale visible 5
click ConfirmPrivacy
click LanciatoreConnect(false)
wait-until Card1 visible 20
wait-until ConnectingPanel hidden 20
expect hidden ReconnectingPanel
drop-link 2
wait-until ReconnectingPanel visible 1
expect text ReconnectingPanel/Riquadro/Messaggio "Connessione persa: riconnessione in corso…"
wait-until ReconnectingPanel hidden 6
expect text CarteRimanenti "30"
)").string()});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ProgramTest, AFailingScriptLineIsNamedAndExitsOne) {
    const ProgramRun r = run({"--fixed-step", "--size", "640x360", "--script", script("wait 0.1\nexpect visible PannelloQuit\n").string()});
    // Status 1 means that a script ran and failed; arguments or settings refused by the program
    // give 2 in the tests below.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("script.txt:2: expect visible PannelloQuit: it is not visible"), std::string::npos) << r.err;
}

// One command line the program must turn down. The name becomes part of the test's name, so it has
// to be unique and made of letters and digits; the message is a piece of the expected error, not
// the whole line.
struct Refused {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

// Joins the scratch home of ProgramTest with a parameter, so each refused command line runs in
// fresh folders.
class RefusedArguments : public ProgramTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedArguments, ExitTwoWithOneLineSayingWhy) {
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& word : arguments) {
        // The word SCRIPT marks where a real script path belongs. The table of cases is built
        // before any scratch folder exists, so the file is written and its path filled in here, on
        // a copy of the arguments.
        if (word == "SCRIPT") word = script("jump Menu\n").string();
    }
    const ProgramRun r = run(arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // Exactly one line break means one line of explanation, with no usage text or second error
    // after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// In scriptAndAutoplay the script x is never mentioned as unreadable: the clash between the two
// flags is the single error reported. In badServer the message speaks of rooms and --set, because
// --server is reported as that setting. The two link cases hold well-formed addresses whose
// schemes are neither http nor https.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedArguments,
    ::testing::Values(Refused{"unknownFlag", {"--colour"}, "unknown argument --colour"},
                      Refused{"tinyWindow", {"--size", "10x10"}, "--size 10x10: expected WxH"},
                      Refused{"autoplayFlagAlone", {"--games", "3"}, "--games goes with --autoplay"},
                      Refused{"noGames", {"--autoplay", "--games", "0"}, "--games 0"},
                      Refused{"badMode", {"--autoplay", "--mode", "blitz"}, "--mode blitz"},
                      Refused{"scriptAndAutoplay", {"--autoplay", "--script", "x"}, "choose one"},
                      Refused{"unknownSetting", {"--set", "colour=red"}, "no setting 'colour'"},
                      Refused{"badServer", {"--server", "nohost"}, "rooms=nohost (--set): expected HOST:PORT"},
                      Refused{"privacyLinkNotWeb", {"--set", "privacy_url=javascript:alert(1)"},
                              "privacy_url=javascript:alert(1) (--set): expected an http or https address"},
                      Refused{"reviewLinkNotWeb", {"--set", "review_url=file:///etc/passwd"},
                              "review_url=file:///etc/passwd (--set): expected an http or https address"},
                      Refused{"missingScript", {"--script", "/nonexistent/script.txt"}, "cannot read the script"},
                      Refused{"badScript", {"--script", "SCRIPT"}, "script.txt:1: jump Menu: unknown command jump"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ProgramTest, ABadServerInTheEnvironmentIsNamed) {
    // The fixture has already removed this variable, and run() builds the program's environment
    // from the map at each call, so setting it here is enough to reach the program.
    environment["SCOPA_SERVER"] = "not an address";
    const ProgramRun r = run({"--fixed-step"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("SCOPA_SERVER"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, ABrokenSettingsFileIsNamed) {
    // Opening a file for writing does not create its folders, so they must be made first. The path
    // follows the XDG_CONFIG_HOME that the fixture sets.
    std::filesystem::create_directories(folder.path() / "config" / "scopa");
    // This is valid JSON, but rooms holds a number where a HOST:PORT text is expected, so it is
    // the value that is refused and not the syntax.
    std::ofstream(folder.path() / "config" / "scopa" / "settings.json") << "{\"rooms\": 12}";
    const ProgramRun r = run({"--fixed-step"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("settings.json"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, WithNoDisplayItSaysSoInOneLineAndExitsTwo) {
    // The fixture already removes DISPLAY and WAYLAND_DISPLAY. Without the dummy video driver as
    // well, the program has nowhere to open a window.
    environment.erase("SDL_VIDEODRIVER");
    const ProgramRun r = run({});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "scopa: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
}

TEST_F(ProgramTest, TheDataGoesToTheProfileHelpNames) {
    const ProgramRun help = run({"--help"});
    EXPECT_NE(help.out.find("(default: scopa)"), std::string::npos) << help.out;
    // A script that only waits lets each run start, store its data and end by itself. It is
    // written once and used by both runs.
    const std::string quit = script("wait 0.1\n").string();
    // With no flag the data must land in the profile that the help text calls the default, scopa.
    // A profile actually named default gets a folder of its own, so the first run cannot satisfy
    // the check on the second.
    for (const auto& [arguments, folderName] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{{{}, "scopa"}, {{"--profile", "default"}, "default"}}) {
        std::vector<std::string> words = arguments;
        words.insert(words.end(), {"--fixed-step", "--size", "640x360", "--script", quit});
        const ProgramRun r = run(words);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(std::filesystem::exists(folder.path() / "data" / "scopa" / folderName / "prefs.json")) << folderName;
    }
}

TEST_F(ProgramTest, HelpTellsEveryFlag) {
    const ProgramRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // The last two entries are settings for single decks, which the help must list by their full
    // names along with the flags.
    for (const char* flag : {"--server", "--profile", "--size", "--pair", "--seed", "--set", "--script", "--autoplay",
                             "--mode", "--opponent", "--games", "--json", "--screenshots", "--fixed-step",
                             "deck_archive_url.4", "deck_archive_url.11"}) {
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
    }
}

}  // namespace
}  // namespace scopa::testing
