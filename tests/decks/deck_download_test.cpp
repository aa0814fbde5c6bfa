// The download buttons of the downloadable decks: which decks may be chosen
// at each run, from what lies on the disk; a download that installs a deck;
// the ways one fails and what they leave behind.

#include <fstream>

#include "decks/lista_abilitati.h"
#include "deck_download_fixture.h"
#include "rules/deck_choice.h"

namespace scopa::testing {
namespace {

using Stato = BottoneDownloadMazzo::Stato;

// Stages an installed deck without a download: the 41 files go straight into the folder, each
// holding its own name. The folder is created first because std::ofstream does not make
// directories.
void writeDeckFiles(const std::filesystem::path& folder, int deck) {
    std::filesystem::create_directories(folder);
    for (const ZipEntry& entry : deckEntries(deck)) std::ofstream(folder / entry.name) << entry.content;
}

TEST_F(DeckDownloadTest, AtTheFirstRunTheBuiltInDecksMayBeChosenAndNoDownloadableOne) {
    // Making a button also starts it, so all eight downloadable decks have looked at the disk
    // before the list is read below.
    for (int deck = 4; deck <= 11; ++deck) EXPECT_EQ(button(deck).stato(), Stato::NonInstallato) << deck;
    const Abilitati& lista = ListaAbilitati(*device);
    // The comparison deck < 4 expects true for the built-in decks 0 to 3 and false for every other
    // entry.
    for (int deck = 0; deck < kVociListaAbilitati; ++deck) EXPECT_EQ(lista[static_cast<std::size_t>(deck)], deck < 4) << deck;
}

TEST_F(DeckDownloadTest, EachRunRebuildsItsEntryFromTheDiskAndIgnoresExtraFiles) {
    // The files must be in place before the button is made, because its state is settled when it
    // starts.
    writeDeckFiles(deckFolder(6), 6);
    std::ofstream(deckFolder(6) / "leggimi.txt") << "extra";
    BottoneDownloadMazzo& installato = button(6);
    EXPECT_EQ(installato.stato(), Stato::Installato);
    EXPECT_TRUE(MazzoAbilitato(*device, 6));
    // A removed component is gone only at the end of the frame, so one more step is needed before
    // looking for it.
    device->step(0.02);
    EXPECT_EQ(installato.gameObject().getComponent<engine::ui::Button>(), nullptr) << "no clickable part left";
    EXPECT_EQ(installato.Immagine->picture.name, "scaricato");
    device->prefs().setInt(kMazzoSelezionatoKey, 6);

    // One file gone before the next run: not installed, the button active again, the choice kept.
    std::filesystem::remove(deckFolder(6) / deck_files::fronte(6, 23));
    // Destroys the old device with its objects, so installato must not be used from here on. The
    // new device opens the same data folder, which is how the files and preferences carry over.
    startDevice();
    BottoneDownloadMazzo& mancante = button(6);
    EXPECT_EQ(mancante.stato(), Stato::NonInstallato);
    EXPECT_FALSE(MazzoAbilitato(*device, 6));
    EXPECT_NE(mancante.gameObject().getComponent<engine::ui::Button>(), nullptr);
    // The fallback of 1 differs from 6, so a lost preference would show.
    EXPECT_EQ(device->prefs().getInt(kMazzoSelezionatoKey, 1), 6);
}

TEST_F(DeckDownloadTest, ADownloadOfDeck8LeavesItsFilesAndNoArchive) {
    std::vector<ZipEntry> entries = deckEntries(8);
    // A file that is not part of the deck is unpacked along with the rest and does not prevent the
    // installation.
    entries.push_back({"leggimi.txt", "le carte bergamasche"});
    serveArchive(8, entries, "?token=segreto");
    // A previous attempt's leftovers go before the download.
    std::filesystem::create_directories(deckFolder(8));
    std::ofstream(deckFolder(8) / "b_vecchio.png") << "old";
    BottoneDownloadMazzo& bottone = button(8);
    bottone.AvviaDownload();
    EXPECT_EQ(bottone.stato(), Stato::Scaricando);
    EXPECT_TRUE(screen.overlayShown());
    EXPECT_FALSE(std::filesystem::exists(deckFolder(8) / "b_vecchio.png")) << "the folder is emptied first";
    finish(bottone);

    ASSERT_EQ(bottone.stato(), Stato::Installato) << bottone.motivo();
    EXPECT_EQ(deck_files::presenti(deckFolder(8), 8), 41);
    std::vector<std::string> expected{"Bergamasche", "Bergamasche/leggimi.txt"};
    for (const ZipEntry& entry : deckEntries(8)) expected.push_back("Bergamasche/" + entry.name);
    // dataFiles() returns sorted paths, while this list was built folder first and then in deck
    // order.
    std::sort(expected.begin(), expected.end());
    // Compares the whole data folder, not just the deck: the folder itself, the extra file and 41
    // deck files make 44 - 1 = 43 paths, and any leftover would be one more.
    EXPECT_EQ(dataFiles(), expected) << "no zippato.zip, no temporary folder";
    std::ifstream face(deckFolder(8) / "b_denari_ace.png");
    // Each entry was packed with its own name as content, so this checks the unpacked bytes and
    // not merely that the file exists.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(face), {}), "b_denari_ace.png");
    EXPECT_TRUE(MazzoAbilitato(*device, 8));
    // The overlay is switched on once and off once; a repeated call would lengthen the list.
    EXPECT_EQ(screen.overlay, (std::vector<bool>{true, false}));
    EXPECT_TRUE(screen.messages.empty());
    EXPECT_GT(screen.progressUpdates, 0);
    // The address was given a query string, and its value must not reach the log.
    EXPECT_FALSE(device->log().contains("segreto"));
}

TEST_F(DeckDownloadTest, ASecondTapWhileDownloadingIsIgnoredAndAnInstalledButtonTakesNone) {
    serveArchive(9, deckEntries(9));
    BottoneDownloadMazzo& bottone = button(9);
    bottone.AvviaDownload();
    bottone.AvviaDownload();
    EXPECT_TRUE(device->log().contains("already downloading"));
    // A second start would have added another true.
    EXPECT_EQ(screen.overlay, (std::vector<bool>{true}));
    finish(bottone);
    ASSERT_EQ(bottone.stato(), Stato::Installato) << bottone.motivo();

    // Even called by hand, the installed deck is left alone.
    bottone.AvviaDownload();
    device->step(0.02);
    EXPECT_EQ(deck_files::presenti(deckFolder(9), 9), 41);
    // Unchanged since the first download: the call on an installed deck did not even raise the
    // overlay.
    EXPECT_EQ(screen.overlay, (std::vector<bool>{true, false}));
}

TEST_F(DeckDownloadTest, AnArchiveThatLacksAFileOrHoldsThemInAFolderIsUnpackedAndNotInstalled) {
    // The first archive has 40 of the 41 files at its root. The second has all 41, but one folder
    // down, where they do not count as the deck's files.
    for (const auto& entries : {deckEntries(7, {"r_spade_ten.png"}), deckEntries(7, {}, "Romagnole/")}) {
        serveArchive(7, entries);
        // Both passes share one recorder, and without a reset the second would find two messages.
        // Assigning in place keeps the device's pointer to the screen valid.
        screen = {};
        BottoneDownloadMazzo& bottone = button(7);
        bottone.AvviaDownload();
        finish(bottone);
        EXPECT_EQ(bottone.stato(), Stato::NonInstallato);
        EXPECT_FALSE(MazzoAbilitato(*device, 7));
        EXPECT_FALSE(std::filesystem::exists(deckFolder(7) / "zippato.zip"));
        EXPECT_FALSE(std::filesystem::is_empty(deckFolder(7))) << "what the archive held is unpacked";
        EXPECT_FALSE(screen.overlayShown());
        ASSERT_EQ(screen.messages.size(), 1u);
        EXPECT_NE(bottone.motivo().find("of the deck's 41 files"), std::string::npos) << bottone.motivo();
        EXPECT_NE(bottone.gameObject().getComponent<engine::ui::Button>(), nullptr) << "still tappable";
        // The next pass makes its own button for deck 7, so this one is removed first.
        device->world().destroy(bottone.gameObject());
    }
}

TEST_F(DeckDownloadTest, AFailedDownloadLeavesAnEmptyFolderALogLineWithoutTheTokenAndAMessage) {
    // No archive is written at this path, so the request itself fails and nothing gets as far as
    // unpacking.
    ImpostaIndirizzoArchivio(*device, 10, engine::fileUrl(folder.path() / "nowhere.zip") + "?token=segreto");
    BottoneDownloadMazzo& bottone = button(10);
    bottone.AvviaDownload();
    finish(bottone);
    EXPECT_EQ(bottone.stato(), Stato::NonInstallato);
    // std::filesystem::is_empty throws on a missing path, so this also requires the folder to
    // exist.
    EXPECT_TRUE(std::filesystem::is_empty(deckFolder(10)));
    EXPECT_FALSE(screen.overlayShown());
    EXPECT_EQ(screen.messages.size(), 1u);
    EXPECT_TRUE(device->log().contains("deck 10 (Toscane): download from file://"));
    EXPECT_FALSE(device->log().contains("segreto"));
}

TEST_F(DeckDownloadTest, WithoutANetworkNothingHappens) {
    writeDeckFiles(deckFolder(11), 11);
    // One file short, 40 of 41, so the button starts as not installed and the tap is not ignored
    // for that reason.
    std::filesystem::remove(deckFolder(11) / "sa_back.png");
    // A complete archive is on offer, which leaves the connection test as the only thing that can
    // stop the download.
    serveArchive(11, deckEntries(11));
    screen.offline = true;
    BottoneDownloadMazzo& bottone = button(11);
    bottone.AvviaDownload();
    device->step(0.02);
    EXPECT_EQ(bottone.stato(), Stato::NonInstallato);
    EXPECT_EQ(deck_files::presenti(deckFolder(11), 11), 40) << "the folder is left as it was";
    // Not even a true followed by a false: the overlay was never requested.
    EXPECT_TRUE(screen.overlay.empty());
}

TEST_F(DeckDownloadTest, AddressesOtherThanHttpHttpsOrFileAreRefusedWithALogLine) {
    // An accepted address is kept whole, query included; only log lines leave the query out.
    EXPECT_TRUE(ImpostaIndirizzoArchivio(*device, 4, "https://store.example/t.zip?token=segreto"));
    EXPECT_EQ(RitornaPathDownload(*device, 4), "https://store.example/t.zip?token=segreto");
    for (const char* refused : {"ftp://store.example/t.zip?token=segreto", "store.example/t.zip", "javascript:x"}) {
        EXPECT_FALSE(ImpostaIndirizzoArchivio(*device, 4, refused)) << refused;
        // Deck 4 had an accepted address before the loop, so the empty result shows that a refusal
        // also clears the earlier one.
        EXPECT_EQ(RitornaPathDownload(*device, 4), "") << refused;
    }
    EXPECT_TRUE(device->log().contains("deck_archive_url.4: refused ftp://store.example/t.zip"));
    EXPECT_FALSE(device->log().contains("segreto"));
    // Deck 3 is built in and 12 is past the last deck, so neither has a download address.
    EXPECT_EQ(RitornaPathDownload(*device, 3), "");
    EXPECT_EQ(RitornaPathDownload(*device, 12), "");
    // The {services} placeholder is replaced by the base address. With an empty base the result is
    // empty rather than a bare path, and a setting without the placeholder passes through
    // unchanged.
    EXPECT_EQ(indirizzoDaImpostazione("{services}/decks/8.zip", "http://127.0.0.1:7451"), "http://127.0.0.1:7451/decks/8.zip");
    EXPECT_EQ(indirizzoDaImpostazione("{services}/decks/8.zip", ""), "");
    EXPECT_EQ(indirizzoDaImpostazione("https://cdn.example/8.zip", ""), "https://cdn.example/8.zip");
}

}  // namespace
}  // namespace scopa::testing
