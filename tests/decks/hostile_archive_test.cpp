// Hostile and broken deck archives through the download button: each is
// refused whole, nothing is written outside a temporary folder (which goes
// too), the deck stays not installed, one log line says why and the
// overlay closes with a message. And a run killed while a deck unpacks
// never leaves a deck that looks complete with a file cut short.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "decks/lista_abilitati.h"
#include "deck_download_fixture.h"

namespace scopa::testing {
namespace {

using Stato = BottoneDownloadMazzo::Stato;

struct HostileArchive {
    const char* label;
    // The archive's entries after the deck's 41 good files.
    std::vector<ZipEntry> after;
    const char* reason;
};

class HostileArchiveTest : public DeckDownloadTest, public ::testing::WithParamInterface<HostileArchive> {};

TEST_P(HostileArchiveTest, IsRefusedAndLeavesNoDeck) {
    std::vector<ZipEntry> entries = deckEntries(5);
    for (const ZipEntry& bad : GetParam().after) entries.push_back(bad);
    serveArchive(5, entries);
    const std::filesystem::path outside = folder.path() / "evil.png";
    BottoneDownloadMazzo& bottone = button(5);
    bottone.AvviaDownload();
    finish(bottone);

    EXPECT_EQ(bottone.stato(), Stato::NonInstallato);
    EXPECT_FALSE(MazzoAbilitato(*device, 5));
    EXPECT_NE(bottone.motivo().find(GetParam().reason), std::string::npos) << bottone.motivo();
    EXPECT_EQ(dataFiles(), (std::vector<std::string>{"Lombarde", "Lombarde/zippato.zip"}))
        << "only the archive, as downloaded; no temporary folder";
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(screen.overlayShown());
    ASSERT_EQ(screen.messages.size(), 1u);
    EXPECT_EQ(screen.messages.front(), "Il mazzo scaricato non è valido e non è stato installato.");
    int lines = 0;
    for (const std::string& line : device->log().recent()) lines += line.find("deck 5 (Lombarde): archive refused") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, HostileArchiveTest,
    ::testing::Values(
        HostileArchive{"absolute", {{"/tmp/evil.png", "x"}}, "absolute path (entry 41 \"/tmp/evil.png\")"},
        HostileArchive{"climbs", {{"../../evil.png", "x"}}, "climbs out"},
        HostileArchive{"backslash", {{"..\\..\\evil.png", "x"}}, "backslash"},
        HostileArchive{"link", {unixEntry("l_link.png", "../../evil.png", S_IFLNK | 0777)}, "symbolic link"},
        HostileArchive{"bomb", {{"l_bomba.png", std::string((16u << 20) + 1, '\0')}}, "bound for one entry"},
        HostileArchive{"controlCharacters", {{"l_\x1b[2J.png\n", "x"}, {"../x", ""}}, "climbs out"}),
    [](const ::testing::TestParamInfo<HostileArchive>& param) { return std::string(param.param.label); });

TEST_F(DeckDownloadTest, ATruncatedArchiveIsRefusedAsDamaged) {
    const std::filesystem::path served = serveArchive(4, deckEntries(4));
    const std::string whole = readBytes(served);
    writeBytes(served, whole.substr(0, whole.size() * 2 / 3));
    BottoneDownloadMazzo& bottone = button(4);
    bottone.AvviaDownload();
    finish(bottone);
    EXPECT_EQ(bottone.stato(), Stato::NonInstallato);
    EXPECT_NE(bottone.motivo().find("damaged"), std::string::npos) << bottone.motivo();
    EXPECT_EQ(dataFiles(), (std::vector<std::string>{"Triestine", "Triestine/zippato.zip"}));
}

TEST_F(DeckDownloadTest, AnEntryNameReachesTheLogQuotedAndEscaped) {
    std::vector<ZipEntry> entries = deckEntries(5);
    entries.push_back({"../\x1b[2J\nfinto", "x"});
    serveArchive(5, entries);
    BottoneDownloadMazzo& bottone = button(5);
    bottone.AvviaDownload();
    finish(bottone);
    for (const std::string& line : device->log().recent()) {
        EXPECT_EQ(line.find('\x1b'), std::string::npos);
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

// A child process unpacks a deck of large files and is killed after a
// growing delay: after each kill, whenever the deck's folder passes the
// completeness rule, every one of its files is whole.
TEST_F(DeckDownloadTest, ARunKilledWhileUnpackingNeverLeavesACompleteLookingDeckWithAShortFile) {
    std::vector<ZipEntry> entries = deckEntries(8);
    for (ZipEntry& entry : entries) entry.content = std::string(256 * 1024, entry.name[2]);
    const std::filesystem::path archive = folder.path() / "8.zip";
    writeZip(archive, entries);
    int complete = 0;
    int incomplete = 0;
    // From at once to long after the unpacking ends, a little longer each time.
    for (int delayMicroseconds = 0; complete < 3 && delayMicroseconds < 8'000'000;
         delayMicroseconds = delayMicroseconds * 5 / 4 + 300) {
        std::error_code ignored;
        std::filesystem::remove_all(deckFolder(8), ignored);
        std::filesystem::create_directories(deckFolder(8));
        std::filesystem::copy_file(archive, deckFolder(8) / "zippato.zip");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::Device unpacking(engine::testing::testDeviceOptions(folder.path()));
            BottoneDownloadMazzo& bottone = unpacking.createObject("b").addComponent<BottoneDownloadMazzo>();
            bottone.id = 8;
            const bool ok = bottone.openZIP((deckFolder(8) / "zippato.zip").string(), deckFolder(8).string()).ok();
            ::_exit(ok ? 0 : 1);
        }
        ::usleep(static_cast<useconds_t>(delayMicroseconds));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (deck_files::presenti(deckFolder(8), 8) < 41) {
            ++incomplete;
            continue;
        }
        ++complete;
        for (const ZipEntry& entry : entries) {
            EXPECT_EQ(std::filesystem::file_size(deckFolder(8) / entry.name), entry.content.size())
                << entry.name << " after " << delayMicroseconds << " us";
        }
    }
    // Both outcomes were met, or the delays missed the unpacking.
    EXPECT_GT(complete, 0);
    EXPECT_GT(incomplete, 0);
}

}  // namespace
}  // namespace scopa::testing
