// scopa-sim install-deck against a running services server: a deck
// installed from GET /decks/<deck>.zip, a hostile archive and a missing one
// not, each with its exact JSON line and exit status, and bad flags refused.

#include <unistd.h>

#include <gtest/gtest.h>

#include "decks/deck_files.h"
#include "engine/scratch_folder.h"
#include "services_server.h"
#include "support/program_run.h"
#include "support/zip_builder.h"

namespace scopa::services::testing {
namespace {

using scopa::testing::ProgramRun;
using scopa::testing::ZipEntry;

// One back and kFacce faces, 41 entries in all, numbered 0 to 40. The contents are plain words
// rather than images, so the tests that use this archive turn on entry names and counts.
std::vector<ZipEntry> deckArchive(int deck) {
    std::vector<ZipEntry> entries{{scopa::deck_files::retro(deck), "back"}};
    for (int i = 0; i < scopa::deck_files::kFacce; ++i) entries.push_back({scopa::deck_files::fronte(deck, i), "face"});
    return entries;
}

// Runs the real program as a separate process against a server living in the test's own process.
// Members are destroyed in reverse order, so server_ goes first, while the log and the folder it
// was given still exist.
class InstallDeckTest : public ::testing::Test {
protected:
    InstallDeckTest() {
        std::filesystem::create_directories(folder_.path() / "decks");
        ServicesSettings settings;
        settings.host = "127.0.0.1";
        // Port 0 lets the system choose a free port, so the address has to be read from baseUrl()
        // once the server has started.
        settings.port = 0;
        settings.dataDir = folder_.path() / "services";
        settings.decksDir = folder_.path() / "decks";
        settings.perAddress = {};
        server_ = std::make_unique<ServicesServer>(settings, log_);
        server_->start();
    }
    ~InstallDeckTest() override { server_->stop(); }

    // Called after the constructor has started the server, so an archive must be found when it is
    // requested, not just at start-up.
    void serve(int deck, const std::vector<ZipEntry>& entries) {
        scopa::testing::writeZip(folder_.path() / "decks" / (std::to_string(deck) + ".zip"), entries);
    }
    std::filesystem::path data() const { return folder_.path() / "game"; }
    ProgramRun install(std::vector<std::string> arguments) {
        return scopa::testing::runProgram(SCOPA_SIM_PATH, arguments, folder_.path() / "run");
    }
    // The query carries the marker "segreto" as a token. The tests search the program's output for
    // that word to make sure a download address is not printed with its query.
    ProgramRun installFromServer(int deck, bool json = true) {
        std::vector<std::string> arguments{"install-deck", "--deck", std::to_string(deck), "--url",
                                           server_->baseUrl() + "/decks/" + std::to_string(deck) + ".zip?token=segreto",
                                           "--data", data().string()};
        if (json) arguments.push_back("--json");
        return install(arguments);
    }

    engine::testing::ScratchFolder folder_;
    engine::Log log_{"services"};
    std::unique_ptr<ServicesServer> server_;
};

TEST_F(InstallDeckTest, InstallsADeckFromTheServicesIntoTheDataFolder) {
    serve(8, deckArchive(8));
    const ProgramRun json = installFromServer(8);
    EXPECT_EQ(json.status, 0) << json.err;
    // The comparison is exact, line end included: 41 files are the back and 40 faces.
    EXPECT_EQ(json.out, "{\"deck\":8,\"installed\":true,\"files\":41,\"refused\":null}\n");
    EXPECT_EQ(scopa::deck_files::presenti(data() / "Bergamasche", 8), 41);
    EXPECT_FALSE(std::filesystem::exists(data() / "Bergamasche" / "zippato.zip"));
    EXPECT_EQ(json.err.find("segreto"), std::string::npos);

    // The same command over a complete deck still exits with 0, but its text says the deck was
    // already there. Leaving out --json also covers the plain wording.
    const ProgramRun again = installFromServer(8, false);
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("deck 8 (Bergamasche) was already installed in " + (data() / "Bergamasche").string() + ": 41 files"),
              std::string::npos)
        << again.out;
}

TEST_F(InstallDeckTest, AHostileOrMissingArchiveInstallsNothingAndSaysWhy) {
    // The 41 proper entries come first and the bad one last, so an installer that wrote files
    // while reading would leave a full deck behind before noticing. The whole archive must be
    // refused, with files at 0.
    std::vector<ZipEntry> hostile = deckArchive(9);
    hostile.push_back({"../../evil.png", "x"});
    serve(9, hostile);
    const ProgramRun refused = installFromServer(9);
    EXPECT_EQ(refused.status, 1);
    // rfind with position 0 is a "starts with" test: it gives 0 on a match and npos otherwise.
    EXPECT_EQ(refused.out.rfind("{\"deck\":9,\"installed\":false,\"files\":0,\"refused\":\"archive refused: an entry's name climbs out", 0), 0u)
        << refused.out;
    // Entries count from 0, so the one added after 0 to 40 is entry 41. The quotes around its name
    // appear escaped because the message sits inside a JSON string.
    EXPECT_NE(refused.out.find("(entry 41 \\\"../../evil.png\\\")"), std::string::npos) << refused.out;
    // Two steps up from a deck's folder inside game is folder_ itself, which is where the file
    // would have landed.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "evil.png"));

    // No archive was written for deck 10, so the server answers 404. The message names the server
    // but must leave out the token.
    const ProgramRun missing = installFromServer(10);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("\"refused\":\"download from http://127.0.0.1:"), std::string::npos) << missing.out;
    EXPECT_NE(missing.out.find("HTTP status 404"), std::string::npos) << missing.out;
    EXPECT_EQ(missing.out.find("segreto"), std::string::npos);
    EXPECT_EQ(missing.err.find("segreto"), std::string::npos);
}

TEST_F(InstallDeckTest, BadFlagsAreRefusedWithNothingOnStandardOutput) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"install-deck", "--deck", "3", "--url", "http://127.0.0.1:1/3.zip"},
             {"install-deck", "--deck", "12", "--url", "http://127.0.0.1:1/12.zip"},
             {"install-deck", "--deck", "8"},
             {"install-deck", "--deck", "8", "--url", "ftp://store.example/8.zip?token=segreto"},
             {"install-deck", "--deck", "8", "--url", "http://127.0.0.1:1/8.zip", "--data", ""},
             {"install-deck", "--deck", "8", "--url", "http://127.0.0.1:1/8.zip", "--unknown", "1"}}) {
        const ProgramRun run = install(arguments);
        // Status 2 marks a bad command line, while a download or archive that fails gives 1. The
        // ending therefore shows that the flags were refused, not that a connection to port 1
        // failed.
        EXPECT_EQ(run.status, 2) << arguments[2] << " " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.find("segreto"), std::string::npos);
    }
}

}  // namespace
}  // namespace scopa::services::testing
