// The player-profile screens as a person uses them, through the scopa
// program's own automation under SDL's driverless video: a sign-up on the
// sign-in screen, a game against the bot whose points reach the embedded
// leaderboard, and the leaderboard page showing the player's place and
// bracket, each in a run of its own, so that the later runs log in
// silently from what the first one stored.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scoped_environment.h"
#include "engine/scratch_folder.h"
#include "server/child_process.h"

namespace scopa::testing {
namespace {

using namespace std::chrono_literals;
using scopa::server::testing::ChildProcess;

class LeaderboardThroughTheWindow : public ::testing::Test {
protected:
    LeaderboardThroughTheWindow() {
        for (const char* gone : {"DISPLAY", "WAYLAND_DISPLAY", "SCOPA_SERVER", "SCOPA_SERVICES", "SCOPA_ASSETS", "LC_ALL", "LC_MESSAGES"}) {
            environment_.set(gone, std::nullopt);
        }
        environment_.set("HOME", folder_.path().string());
        environment_.set("XDG_CONFIG_HOME", (folder_.path() / "config").string());
        environment_.set("XDG_DATA_HOME", (folder_.path() / "data").string());
        environment_.set("SDL_VIDEODRIVER", "dummy");
        environment_.set("SDL_AUDIODRIVER", "dummy");
        environment_.set("LANG", "it_IT.UTF-8");  // the panel's lines follow the device's language
        environment_.set("SCOPA_NETWORK", "online");
    }

    // Runs scopa to its end; the exit status (stdout is kept in `out`).
    int run(std::vector<std::string> arguments, std::string* out = nullptr) {
        ChildProcess program(SCOPA_PATH, std::move(arguments));
        std::string text;
        for (int lines = 0; lines < 100; ++lines) {
            const std::string line = program.readLine(240s);
            if (line.empty()) break;
            text += line;
        }
        if (out) *out = text;
        return program.waitForExit(240s);
    }

    std::filesystem::path script(const std::string& name, const std::string& lines) {
        const auto file = folder_.path() / name;
        std::ofstream(file) << lines;
        return file;
    }

    nlohmann::json prefs() {
        std::ifstream file(folder_.path() / "data" / "scopa" / "scopa" / "prefs.json");
        return nlohmann::json::parse(file, nullptr, false);
    }

    engine::testing::ScratchFolder folder_;
    engine::testing::ScopedEnvironment environment_;
};

TEST_F(LeaderboardThroughTheWindow, AGamesPointsReachTheLeaderboardAndThePanelShowsThePlaceAndBracket) {
    const auto signUp = script("sign-up.txt",
                               "click ConfirmPrivacy\n"
                               "click BottoneLogga\n"
                               "wait-until Finestra visible 5\n"
                               "click Registrati\n"
                               "click CampoNome\ntype Mario\n"
                               "click CampoCognome\ntype Rossi\n"
                               "click CampoEmail\ntype mario@example.org\n"
                               "click CampoPassword\ntype password1\n"
                               "click Registrati\n"
                               "wait-until Finestra hidden 30\n"
                               "wait-until ContainerImmagine visible 30\n"
                               "expect pref NomeVisuale \"Mario R\"\n");
    ASSERT_EQ(run({"--script", signUp.string()}), 0);
    const std::string userName = prefs()["NomeUtente"].value("string", "");
    EXPECT_EQ(userName.substr(0, 6), "MarioR");
    const auto token = folder_.path() / "data" / "scopa" / "scopa" / "social_token.json";
    ASSERT_TRUE(std::filesystem::exists(token));

    // A second start: the stored token logs the player in without a tap, and
    // the finished game's points go to the leaderboard.
    std::string report;
    ASSERT_EQ(run({"--autoplay", "--opponent", "bot", "--games", "1", "--seed", "3", "--fixed-step", "--size", "320x240", "--json"}, &report),
              0);
    EXPECT_EQ(nlohmann::json::parse(report, nullptr, false).value("finished", 0), 1) << report;
    const int total = prefs()["TotalScore"].value("int", -1);
    ASSERT_GE(total, 0);

    // A third start: the leaderboard page holds the one player, at the top.
    const auto panel = script("panel.txt",
                              "wait 1\n"
                              "click AbilitaPannello(1)\n"
                              "wait-until OggettoCaricamento hidden 30\n"
                              "expect text TextSeiTraIPrimi \"Sei tra i primi 3\"\n"
                              "expect text TextTuoPunteggio \"Punteggio " +
                                  std::to_string(total) + "     Posizione 1\"\n"
                              "expect text RigaClassificaPrima/Nome \"Mario R.\"\n"
                              "screenshot " + (folder_.path() / "classifica.png").string() + "\n");
    EXPECT_EQ(run({"--script", panel.string()}), 0);
    EXPECT_TRUE(std::filesystem::exists(folder_.path() / "classifica.png"));
}

TEST_F(LeaderboardThroughTheWindow, WithAServicesSettingTheGameSignsInAtThatServerAndEmbedsNone) {
    ChildProcess server(SCOPA_SERVER_PATH, {"--services", "127.0.0.1:0", "--data", (folder_.path() / "server").string(), "--password-cost",
                                            "minimum"});
    const std::string line = server.readLine(30s);
    const std::string prefix = "services listening on ";
    ASSERT_TRUE(line.starts_with(prefix)) << line;
    const std::string address = line.substr(prefix.size(), line.find('\n') - prefix.size());
    const auto signUp = script("sign-up.txt",
                               "click ConfirmPrivacy\n"
                               "click BottoneLogga\n"
                               "wait-until Finestra visible 5\n"
                               "click Registrati\n"
                               "click CampoNome\ntype Anna\n"
                               "click CampoCognome\ntype Bianchi\n"
                               "click CampoEmail\ntype anna@example.org\n"
                               "click CampoPassword\ntype password1\n"
                               "click Registrati\n"
                               "wait-until Finestra hidden 30\n"
                               "wait-until ContainerImmagine visible 30\n"
                               "expect pref NomeVisuale \"Anna B\"\n");
    EXPECT_EQ(run({"--services", "http://" + address, "--script", signUp.string()}), 0);
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "data" / "scopa" / "scopa" / "services")) << "no embedded services";
    EXPECT_TRUE(std::filesystem::exists(folder_.path() / "server" / "services.sqlite"));
}

}  // namespace
}  // namespace scopa::testing
