// scopa-sim sponsor against a real services server serving the promotion
// folder the build made: one JSON line a start, the first streamed, the
// later ones from storage, a lost download streaming again, and Italian rows
// left out of an English device.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scratch_folder.h"
#include "services_server.h"
#include "support/program_run.h"

namespace {

using nlohmann::json;

class SponsorCommand : public ::testing::Test {
protected:
    SponsorCommand() {
        scopa::services::ServicesSettings settings;
        settings.host = "127.0.0.1";
        settings.port = 0;
        settings.dataDir = folder.path() / "services";
        server = std::make_unique<scopa::services::ServicesServer>(settings, log);
        server->start();
    }

    std::vector<json> starts(std::vector<std::string> extra, const std::string& base = "") {
        std::vector<std::string> arguments{"sponsor", "--base", base.empty() ? server->baseUrl() + "/promo/" : base, "--data",
                                           (folder.path() / "data").string(), "--json"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const scopa::testing::ProgramRun run =
            scopa::testing::runProgram(SCOPA_SIM_PATH, arguments, folder.path() / ("run" + std::to_string(++runs)));
        EXPECT_EQ(run.status, 0) << run.err;
        out = run.out;
        std::vector<json> lines;
        std::istringstream out(run.out);
        for (std::string line; std::getline(out, line);) lines.push_back(json::parse(line, nullptr, false));
        return lines;
    }

    engine::testing::ScratchFolder folder;
    engine::Log log{"services"};
    std::unique_ptr<scopa::services::ServicesServer> server;
    int runs = 0;
    // What the last run printed, as it printed it.
    std::string out;
};

TEST_F(SponsorCommand, TheFirstStartStreamsTheNextPlayFromStorageAndALostDownloadStreamsAgain) {
    const std::vector<json> first = starts({"--starts", "3"});
    ASSERT_EQ(first.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(first[i]["start"], i + 1);
        EXPECT_EQ(first[i]["source"], i == 0 ? "web" : "storage") << first[i];
        EXPECT_EQ(first[i]["prepared"], true) << first[i];
        EXPECT_TRUE(first[i]["entry"].is_string()) << first[i];
        EXPECT_EQ(first[i].size(), 4u) << "exactly the four fields";
    }
    std::filesystem::remove(folder.path() / "data" / "Videos" / "VideoNext.mp4");
    const std::vector<json> again = starts({});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], (json{{"start", 1}, {"source", "web"}, {"entry", again[0]["entry"]}, {"prepared", true}}));
}

TEST_F(SponsorCommand, AnEnglishDeviceNeverTakesTheItalianOnlyRow) {
    for (const json& start : starts({"--language", "en", "--starts", "4"})) {
        EXPECT_NE(start["entry"], "Tressette Quorvix") << start;
    }
}

TEST_F(SponsorCommand, NoConfigurationTakesNoRow) {
    const std::vector<json> lines = starts({}, server->baseUrl() + "/promo/nothing-here/");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(out, "{\"start\":1,\"source\":\"web\",\"entry\":null,\"prepared\":false}\n") << "the fields in their documented order";
}

TEST_F(SponsorCommand, ANameInTheRemoteTableThatIsNotUtf8IsPrintedReplacedNotFatal) {
    const std::filesystem::path promo = folder.path() / "hostile";
    std::filesystem::create_directories(promo);
    std::filesystem::copy_file(scopa::services::ServicesSettings{}.promoDir / "briscola.mp4", promo / "briscola.mp4");
    std::ofstream(promo / "Quorvix.json") << "\"1\"";
    std::ofstream(promo / "AllApps.json") << "\"sponsor.csv\"";
    std::ofstream(promo / "sponsor.csv", std::ios::binary) << "Nome,Video,Android,iOS,Lingua\n"
                                                              "Bri\xff\xfescola,briscola.mp4,https://a.example/,https://b.example/,ALL\n";
    scopa::services::ServicesSettings settings;
    settings.host = "127.0.0.1";
    settings.port = 0;
    settings.dataDir = folder.path() / "hostile-services";
    settings.promoDir = promo;
    scopa::services::ServicesServer hostile(settings, log);
    hostile.start();
    const std::vector<json> lines = starts({}, hostile.baseUrl() + "/promo/");
    ASSERT_EQ(lines.size(), 1u) << out;
    EXPECT_EQ(lines[0], (json{{"start", 1}, {"source", "web"}, {"entry", "Bri\ufffd\ufffdscola"}, {"prepared", true}}));
}

TEST_F(SponsorCommand, RefusesBadFlags) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"sponsor"}, {"sponsor", "--base", "ftp://x/"}, {"sponsor", "--base", "http://x/", "--language", "fr"},
          {"sponsor", "--base", "http://x/", "--starts", "0"}}) {
        const scopa::testing::ProgramRun run = scopa::testing::runProgram(SCOPA_SIM_PATH, arguments, folder.path() / "bad");
        EXPECT_EQ(run.status, 2) << arguments.back();
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
