// The customisation panel: both carousels start from the stored choices, a
// choice is stored when its carousel comes to rest (a deck only when it may
// be chosen), the name is blank while the deck carousel moves, and a deck
// that finishes downloading while it is shown becomes the choice.

#include "decks/lista_abilitati.h"
#include "decks/panel_selettore_customizzazione.h"
#include "deck_download_fixture.h"
#include "rules/deck_choice.h"

namespace scopa::testing {
namespace {

// Adds the panel to the download fixture, so a test can drive carousels and download buttons on
// one device and read the results from its preferences and the recording screen.
class CustomisationPanelTest : public DeckDownloadTest {
protected:
    // The panel with its carousels, bound as the scene binds them.
    PanelSelettoreCustomizzazione& panel() {
        // Stored choices must be set before this helper is called, since the panel has already
        // started by the time it returns.
        engine::GameObject& object = device->createObject("PanelSelettoreCustomizzazione");
        auto& pannello = object.addComponent<PanelSelettoreCustomizzazione>();
        pannello.SnappaBG = &carousel("SnappaBG", 4);
        // Twelve pages, numbered 0 to 11, one for each deck that NomeMazzo names.
        pannello.SnappaCarte = &carousel("SnappaCarte", 12);
        pannello.NomeMazzi = &device->createObject("NomeMazzi").addComponent<engine::Text>();
        // A marker no deck is called, so a later match on the name proves that the panel wrote it.
        pannello.NomeMazzi->text = "scene text";
        engine::Ref<PanelSelettoreCustomizzazione> ref(&pannello);
        pannello.SnappaBG->onSettled.addListener([ref](int) { ref->SnappatoBG(); });
        pannello.SnappaCarte->onMoveStarted.addListener([ref] { ref->IniziaSnappatoCarta(); });
        pannello.SnappaCarte->onSettled.addListener([ref](int) { ref->SnappatoCarta(); });
        // Runs only after the fields and listeners are bound, so the panel finds them when it
        // starts.
        device->step(0.02);
        return pannello;
    }
    engine::ui::Carousel& carousel(const std::string& name, int pages) {
        engine::GameObject& object = device->createObject(name);
        // The pages are made before the carousel component is added, so it has its children from
        // the outset.
        for (int i = 0; i < pages; ++i) device->createObject("Pagina" + std::to_string(i), &object);
        return object.addComponent<engine::ui::Carousel>();
    }
    // 100 steps of 0.02 s make 2 s of game time, in which the carousel moves of these tests come
    // to rest.
    void rest() {
        for (int i = 0; i < 100; ++i) device->step(0.02);
    }
    // -1 stands for "nothing stored"; 0 would not do, as it is a real deck and a real background.
    int stored(const char* key) { return device->prefs().getInt(key, -1); }
};

TEST_F(CustomisationPanelTest, AtTheFirstRunBothCarouselsStartOnPageOneWithTheNapoletane) {
    PanelSelettoreCustomizzazione& pannello = panel();
    EXPECT_EQ(PanelSelettoreCustomizzazione::Instance(*device), &pannello);
    EXPECT_EQ(pannello.SnappaBG->page(), 1);
    EXPECT_EQ(pannello.SnappaCarte->page(), 1);
    EXPECT_EQ(pannello.NomeMazzi->text, "NAPOLETANE");
    EXPECT_EQ(stored(kMazzoSelezionatoKey), -1) << "nothing stored by opening the panel";
}

// Deck 0 shows that a stored zero is not taken for a missing choice, and 3 is the last of the four
// backgrounds. Both differ from the first-run page 1.
TEST_F(CustomisationPanelTest, StartsFromTheStoredChoices) {
    device->prefs().setInt(kMazzoSelezionatoKey, 0);
    device->prefs().setInt(kSfondoSelezionatoKey, 3);
    PanelSelettoreCustomizzazione& pannello = panel();
    EXPECT_EQ(pannello.SnappaBG->page(), 3);
    EXPECT_EQ(pannello.SnappaCarte->page(), 0);
    EXPECT_EQ(pannello.NomeMazzi->text, "PIACENTINE");
}

TEST_F(CustomisationPanelTest, ABuiltInDeckIsStoredAsItsCarouselRestsAndTheNameIsBlankWhileItMoves) {
    PanelSelettoreCustomizzazione& pannello = panel();
    pannello.SnappaCarte->next();
    // Checked before any step: the name has to go blank within the call to next(), not a frame
    // later.
    EXPECT_EQ(pannello.NomeMazzi->text, "");
    device->step(0.02);
    EXPECT_EQ(pannello.NomeMazzi->text, "") << "still moving";
    rest();
    EXPECT_EQ(pannello.NomeMazzi->text, "SICILIANE");
    EXPECT_EQ(stored(kMazzoSelezionatoKey), 2) << "at once, before any confirm";
    pannello.ConfermaChiudiCustomizzazion();
    // Confirming asks the start screen for page 0, and the recorder keeps that request in pages.
    EXPECT_EQ(screen.pages, (std::vector<int>{0}));
    EXPECT_EQ(screen.notices, 0);

    // The background goes from page 1 to 0 and is stored on coming to rest, with no confirm after
    // it.
    pannello.SnappaBG->previous();
    rest();
    EXPECT_EQ(stored(kSfondoSelezionatoKey), 0);
}

// Deck 3 is built in and deck 4 has to be downloaded. With 3 stored beforehand, the test can tell
// a kept choice from one overwritten by 4.
TEST_F(CustomisationPanelTest, ADeckNotYetDownloadedIsNamedButNeitherStoredNorConfirmed) {
    device->prefs().setInt(kMazzoSelezionatoKey, 3);
    PanelSelettoreCustomizzazione& pannello = panel();
    pannello.SnappaCarte->goTo(4);
    rest();
    EXPECT_EQ(pannello.NomeMazzi->text, "TRIESTINE");
    EXPECT_EQ(stored(kMazzoSelezionatoKey), 3);
    EXPECT_TRUE(device->log().contains("non scaricato e quindi non selezionabile"));
    EXPECT_EQ(screen.notices, 0) << "browsing past a deck is no mistake";
    // The same deck that was passed over quietly while browsing now brings a notice, because
    // confirming is an explicit attempt to choose it.
    pannello.ConfermaChiudiCustomizzazion();
    EXPECT_EQ(screen.notices, 1);
    EXPECT_TRUE(screen.pages.empty()) << "the panel stays open";
    EXPECT_EQ(stored(kMazzoSelezionatoKey), 3);
}

TEST_F(CustomisationPanelTest, ADeckWhoseDownloadEndsWhileItIsShownBecomesTheChoice) {
    PanelSelettoreCustomizzazione& pannello = panel();
    pannello.SnappaCarte->goTo(5);
    rest();
    // Guards the point of the test: resting on deck 5 stored nothing, so a 5 found later can only
    // come from the end of the download.
    ASSERT_EQ(stored(kMazzoSelezionatoKey), -1);
    serveArchive(5, deckEntries(5));
    BottoneDownloadMazzo& bottone = button(5);
    bottone.AvviaDownload();
    // Steps the device that the panel also lives on, so the panel can react during these frames.
    finish(bottone);
    ASSERT_EQ(bottone.stato(), BottoneDownloadMazzo::Stato::Installato) << bottone.motivo();
    EXPECT_EQ(stored(kMazzoSelezionatoKey), 5) << "without another gesture";
    EXPECT_EQ(pannello.NomeMazzi->text, "LOMBARDE");
}

TEST_F(CustomisationPanelTest, NamesComeInCapitalsAndAnIndexOutsideTheDecksLeavesTheText) {
    const char* names[] = {"PIACENTINE", "NAPOLETANE", "SICILIANE", "FRANCESI",  "TRIESTINE", "LOMBARDE",
                           "TREVIGIANE", "ROMAGNOLE",  "BERGAMASCHE", "BRESCIANE", "TOSCANE",  "SARDE"};
    // NomeMazzo is static and needs no panel; the one made below serves only SetNome.
    for (int deck = 0; deck < 12; ++deck) EXPECT_EQ(PanelSelettoreCustomizzazione::NomeMazzo(deck), names[deck]);
    PanelSelettoreCustomizzazione& pannello = panel();
    // 12 is one past the last deck and -1 one before the first; after both, the name of starting
    // page 1 must still stand.
    pannello.SetNome(12);
    pannello.SetNome(-1);
    EXPECT_EQ(pannello.NomeMazzi->text, "NAPOLETANE");
}

}  // namespace
}  // namespace scopa::testing
