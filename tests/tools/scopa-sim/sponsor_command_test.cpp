// scopa-sim sponsor against a real services server serving the promotion
// folder the build made: one JSON line a start, the first streamed, the
// later ones from storage, a lost download streaming again, and Italian rows
// left out of an English device.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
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

// Each test gets a fresh folder and a running server on the loopback address, and drives the
// program as a separate process through starts(). Inside one test the runs share the data folder,
// so a later run finds what an earlier one stored; nothing carries over between tests.
class SponsorCommand : public ::testing::Test {
protected:
    SponsorCommand() {
        scopa::services::ServicesSettings settings;
        settings.host = "127.0.0.1";
        // Port 0 lets the system pick a free port, so tests running side by side don't collide;
        // the address has to be asked of baseUrl() once the server has started.
        settings.port = 0;
        settings.dataDir = folder.path() / "services";
        server = std::make_unique<scopa::services::ServicesServer>(settings, log);
        server->start();
    }

    // Runs the program once and returns one parsed object for each line it printed. An empty
    // `base` means the fixture's own server. The data folder stays the same from call to call,
    // while the run folder is numbered (run1, run2) to keep the runs' files apart.
    std::vector<json> starts(std::vector<std::string> extra, const std::string& base = "") {
        std::vector<std::string> arguments{"sponsor", "--base", base.empty() ? server->baseUrl() + "/promo/" : base, "--data",
                                           (folder.path() / "data").string(), "--json"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const scopa::testing::ProgramRun run =
            scopa::testing::runProgram(SCOPA_SIM_PATH, arguments, folder.path() / ("run" + std::to_string(++runs)));
        EXPECT_EQ(run.status, 0) << run.err;
        // This has to come before the stream below, which is also called `out` and hides the
        // member from there on.
        out = run.out;
        std::vector<json> lines;
        std::istringstream out(run.out);
        // With exceptions off, a line that isn't JSON becomes a discarded value instead of
        // throwing; it still counts as a line and then fails the caller's comparisons.
        for (std::string line; std::getline(out, line);) lines.push_back(json::parse(line, nullptr, false));
        return lines;
    }

    // The folder and the log are declared before the server, so they are destroyed after it.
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
    // Only the stored video goes; the rest of the data folder stays for the next run, which is a
    // new process and so counts its starts from 1 again.
    std::filesystem::remove(folder.path() / "data" / "Videos" / "VideoNext.mp4");
    const std::vector<json> again = starts({});
    ASSERT_EQ(again.size(), 1u);
    // The entry is compared with itself because any row may be drawn; the comparison still fixes
    // the other three fields and rules out a fifth.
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
    // The raw text is compared because a parsed object sorts its keys (entry, prepared, source,
    // start) and would hide the printed order.
    EXPECT_EQ(out, "{\"start\":1,\"source\":\"web\",\"entry\":null,\"prepared\":false}\n") << "the fields in their documented order";
}

// A promotion folder of the build's video and the table `csv` over it,
// served by a server of its own.
class HostileFolder {
public:
    HostileFolder(const std::filesystem::path& folder, const std::string& allowed, const std::string& csv, engine::Log& log)
        : promo_(folder / "hostile") {
        std::filesystem::create_directories(promo_);
        std::ifstream in(scopa::services::ServicesSettings{}.promoDir / "briscola.mp4", std::ios::binary);
        // Stream buffer iterators copy every byte, whitespace included, which a formatted read
        // would skip.
        video = std::string(std::istreambuf_iterator<char>(in), {});
        // `allowed` goes between the quotes unescaped, so it must hold no quote or backslash of
        // its own.
        write("Quorvix.json", "\"" + allowed + "\"");
        write("AllApps.json", "\"sponsor.csv\"");
        write("sponsor.csv", csv);
        scopa::services::ServicesSettings settings;
        settings.host = "127.0.0.1";
        settings.port = 0;
        settings.dataDir = folder / "hostile-services";
        settings.promoDir = promo_;
        server_ = std::make_unique<scopa::services::ServicesServer>(settings, log);
        server_->start();
    }
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // a run asks for them. Tests add their videos this way after the server has started.
    void write(const std::string& name, const std::string& bytes) { std::ofstream(promo_ / name, std::ios::binary) << bytes; }
    std::string base() const { return server_->baseUrl() + "/promo/"; }

    std::string video;

private:
    std::filesystem::path promo_;
    std::unique_ptr<scopa::services::ServicesServer> server_;
};

TEST_F(SponsorCommand, ANameInTheRemoteTableThatIsNotUtf8IsPrintedReplacedNotFatal) {
    // The bytes ff and fe never occur in UTF-8. A hex escape takes in every hex digit after it, so
    // the `s` is what ends the second one; a letter from a to f there would be swallowed.
    HostileFolder hostile(folder.path(), "1", "Nome,Video,Android,iOS,Lingua\nBri\xff\xfescola,briscola.mp4,https://a.example/,https://b.example/,ALL\n", log);
    hostile.write("briscola.mp4", hostile.video);
    const std::vector<json> lines = starts({}, hostile.base());
    ASSERT_EQ(lines.size(), 1u) << out;
    // Each bad byte gives its own replacement character, so two are expected.
    EXPECT_EQ(lines[0], (json{{"start", 1}, {"source", "web"}, {"entry", "Bri\ufffd\ufffdscola"}, {"prepared", true}}));
}

TEST_F(SponsorCommand, APreparedStartNamesTheVideoThatWasPreparedEvenWhenItBrokeOffAfterwards) {
    // "Rotto" is prepared and shown, then breaks off (a stretch of its frames
    // zeroed); "Vuoto" never prepares. The manager gives up after three.
    HostileFolder hostile(folder.path(), "1|2|3", "Nome,Video,Android,iOS,Lingua\nRotto,rotto.mp4,https://a.example/,https://b.example/,ALL\n"
                          "Vuoto,vuoto.mp4,https://a.example/,https://b.example/,ALL\nVuoto,vuoto.mp4,https://a.example/,https://b.example/,ALL\n", log);
    std::string broken = hostile.video;
    // Multiplying before dividing keeps the whole-number arithmetic exact: for 1000 bytes, 300 to
    // 599 are zeroed, and the beginning and end stay intact.
    std::fill(broken.begin() + static_cast<std::ptrdiff_t>(broken.size() * 3 / 10), broken.begin() + static_cast<std::ptrdiff_t>(broken.size() * 6 / 10), '\0');
    hostile.write("rotto.mp4", broken);
    hostile.write("vuoto.mp4", hostile.video.substr(0, 64));
    int prepared = 0;
    for (const json& start : starts({"--starts", "6"}, hostile.base())) {
        // Which row a start draws isn't fixed, so the expected name follows from whether that
        // start was prepared.
        EXPECT_EQ(start["entry"], start["prepared"] == true ? "Rotto" : "Vuoto") << start;
        prepared += start["prepared"] == true ? 1 : 0;
    }
    // Without this the test would also pass if every start had ended on "Vuoto".
    EXPECT_GT(prepared, 0) << out;
}

TEST_F(SponsorCommand, RefusesBadFlags) {
    // In turn: no base, a scheme that isn't accepted, an unknown language and a count of zero. The
    // first element spells out its type so that the list's type can be deduced.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"sponsor"}, {"sponsor", "--base", "ftp://x/"}, {"sponsor", "--base", "http://x/", "--language", "fr"},
          {"sponsor", "--base", "http://x/", "--starts", "0"}}) {
        const scopa::testing::ProgramRun run = scopa::testing::runProgram(SCOPA_SIM_PATH, arguments, folder.path() / "bad");
        EXPECT_EQ(run.status, 2) << arguments.back();
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
