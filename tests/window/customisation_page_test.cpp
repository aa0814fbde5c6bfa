// The customisation page as a player meets it, through `scopa --script`:
// the carousels store their choice at rest, confirm refuses a deck not yet
// downloaded, a deck's download button installs it and makes it the choice
// (from an address set, or by default from the embedded services), a failed
// download says so, and an address the game will not fetch is refused as
// the game starts.

#include "decks/deck_files.h"
#include "engine/image.h"
#include "engine/png.h"
#include "start_screen_fixture.h"
#include "support/zip_builder.h"

namespace scopa::testing {
namespace {

class CustomisationPageTest : public StartScreenTest {
protected:
    CustomisationPageTest() { seedPrefs({{"Privacy", 1}}); }

    // A deck's 41 files as tiny pictures, zipped; its file address.
    std::string archiveOf(int deck) {
        engine::Image image(2, 3);
        std::vector<std::uint8_t> png;
        std::string error;
        EXPECT_TRUE(engine::encodePng(image, png, error)) << error;
        const std::string bytes(png.begin(), png.end());
        std::vector<ZipEntry> entries{{deck_files::retro(deck), bytes}};
        for (int i = 0; i < deck_files::kFacce; ++i) entries.push_back({deck_files::fronte(deck, i), bytes});
        const std::filesystem::path file = folder.path() / (std::to_string(deck) + ".zip");
        writeZip(file, entries);
        return "file://" + file.string();
    }
    // The deck carousel `steps` pages on, one at a time, each left to rest.
    static std::string deckPagesOn(int steps) {
        std::string lines;
        for (int i = 0; i < steps; ++i) lines += "click SnappaCarte>\nwait 0.4\n";
        return lines;
    }
};

TEST_F(CustomisationPageTest, TheCarouselsStoreTheirChoiceAtRestAndConfirmRefusesADeckNotDownloaded) {
    play(std::string(kMainPage) + "click AbilitaPannello(3)\n" +
         "expect text NomeMazzi \"NAPOLETANE\"\n" + deckPagesOn(1) +
         "expect text NomeMazzi \"SICILIANE\"\n"
         "expect pref MazzoSelezionato 2\n" +
         deckPagesOn(2) +
         "expect text NomeMazzi \"TRIESTINE\"\n"
         "expect pref MazzoSelezionato 3\n"
         "click ConfermaChiudiCustomizzazion\n"
         "expect visible PannelloNonSelezionabile\n"
         "expect visible PannelliMenu[3]\n"
         "wait-until PannelloNonSelezionabile hidden 5\n"
         "wait 0.1\n"
         "click SnappaBG>\n"
         "wait 0.4\n"
         "expect pref BGSelezionatoSelezionato 2\n"
         "click SnappaCarte<\n"
         "wait 0.4\n"
         "click ConfermaChiudiCustomizzazion\n"
         "expect hidden PannelliMenu[3]\n"
         "expect visible LanciatoreConnect(false)\n"
         "expect pref MazzoSelezionato 3\n");
    // The next opening starts from the stored pages.
    play(std::string(kMainPage) + "click AbilitaPannello(3)\nexpect text NomeMazzi \"FRANCESI\"\n");
}

TEST_F(CustomisationPageTest, TheBackgroundsCarouselShowsNoWhiteBoxWhileItsPicturesAreRead) {
    // The page's first frame: the backgrounds are still being read.
    const std::filesystem::path shot = folder.path() / "page.png";
    play(std::string(kMainPage) + "click AbilitaPannello(3)\nscreenshot " + shot.string() + "\n");
    std::string error;
    const std::optional<engine::Image> page = engine::readPng(shot, error);
    ASSERT_TRUE(page) << error;
    // The middle of the carousel on the left (0.27 across, 0.52 up).
    const engine::Rgba middle = page->pixel(static_cast<int>(page->width() * 0.27f), static_cast<int>(page->height() * 0.48f));
    EXPECT_FALSE(middle.r > 230 && middle.g > 230 && middle.b > 230)
        << "rgb " << int(middle.r) << " " << int(middle.g) << " " << int(middle.b);
}

TEST_F(CustomisationPageTest, ADeckDownloadedFromItsPageIsInstalledAndBecomesTheChoice) {
    const std::vector<std::string> address{"--set", "deck_archive_url.8=" + archiveOf(8) + "?token=segreto"};
    play(std::string(kMainPage) + "click AbilitaPannello(3)\n" + deckPagesOn(7) +
             "expect text NomeMazzi \"BERGAMASCHE\"\n"
             "expect text BottoneDownloadMazzo8/Testo \"Scarica il mazzo\"\n"
             "click BottoneDownloadMazzo8\n"
             "wait-until PannelloDownload hidden 20\n"
             "expect pref MazzoSelezionato 8\n"
             "expect text BottoneDownloadMazzo8/Testo \"Mazzo scaricato\"\n"
             "expect hidden Avviso\n",
         "2025-03-05", address);
    EXPECT_EQ(deck_files::presenti(dataFolder() / "Bergamasche", 8), 41);
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "Bergamasche" / "zippato.zip"));
    // At the next start the deck is there without a download.
    play(std::string(kMainPage) + "click AbilitaPannello(3)\n"
                                  "expect text NomeMazzi \"BERGAMASCHE\"\n"
                                  "expect text BottoneDownloadMazzo8/Testo \"Mazzo scaricato\"\n"
                                  "click BottoneDownloadMazzo8\n"  // an installed deck's button takes no tap
                                  "wait 0.2\n"
                                  "expect hidden PannelloDownload\n"
                                  "click ConfermaChiudiCustomizzazion\n"
                                  "expect visible LanciatoreConnect(false)\n");
}

// With no address set, a deck comes from the services in use: here the
// ones embedded in the game, serving the archives the build made.
TEST_F(CustomisationPageTest, ByDefaultADeckComesFromTheEmbeddedServices) {
    play(std::string(kMainPage) + "click AbilitaPannello(3)\n" + deckPagesOn(5) +
         "expect text NomeMazzi \"TREVIGIANE\"\n"
         "click BottoneDownloadMazzo6\n"
         "wait-until PannelloDownload hidden 20\n"
         "expect pref MazzoSelezionato 6\n"
         "expect hidden Avviso\n");
    EXPECT_EQ(deck_files::presenti(dataFolder() / "Trevigiane", 6), 41);
}

TEST_F(CustomisationPageTest, AFailedDownloadClosesTheOverlayWithAMessage) {
    play(std::string(kMainPage) + "click AbilitaPannello(3)\n" + deckPagesOn(8) +
             "click BottoneDownloadMazzo9\n"
             "wait-until Avviso visible 20\n"
             "expect hidden PannelloDownload\n"
             "expect text Avviso/Riquadro/Testo \"Download del mazzo non riuscito. Controlla la rete e riprova.\"\n"
             "expect pref MazzoSelezionato 3\n",  // the last deck at rest that could be chosen
         "2025-03-05", {"--set", "deck_archive_url.9=file:///nonexistent/scopa/9.zip"});
}

TEST_F(CustomisationPageTest, AnAddressTheGameWillNotFetchIsRefusedWithALogLineAndNoToken) {
    const ProgramRun r = run({"--fixed-step", "--set", "deck_archive_url.10=ftp://store.example/10.zip?token=segreto",
                              "--script", script(std::string(kMainPage)).string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("deck_archive_url.10: refused ftp://store.example/10.zip"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("segreto"), std::string::npos);
}

}  // namespace
}  // namespace scopa::testing
