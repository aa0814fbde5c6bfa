/*
 * Checks what the table's HUD shows and what the start of a card's move sets off. Prompts and the
 * exit panel react within the call, while the card counter and the card sounds wait until a
 * delayed move begins. Those tests therefore schedule a move with SetDesination and look both
 * before and after its delay has passed. The number of cards in play and the sound output are
 * callbacks, which lets the tests supply the one and record the other.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "table/card_properties.h"
#include "table/card_sound.h"
#include "table/table_hud.h"
#include "table_fixture.h"

namespace scopa::testing {
namespace {

class TableHudTest : public TableFixture {
protected:
    void SetUp() override {
        hud = &device.createObject("hud").addComponent<TableHud>();
        for (int i = 0; i < 4; ++i) {
            engine::GameObject& prompt = device.createObject("Scritta" + std::to_string(i));
            prompts.push_back(&prompt);
            hud->Scritte.emplace_back(&prompt);
        }
        hud->CarteRimanenti = &device.createObject("CarteRimanenti").addComponent<engine::Text>();
        hud->ExitPanel = &device.createObject("ExitPanel");
        hud->ExitPanel->setActive(false);
        // Reads the fixture's field whenever the HUD asks, so a test can change the number after
        // set-up.
        hud->CarteInGioco = [this] { return carteInGioco; };
    }

    std::vector<bool> shownPrompts() const {
        std::vector<bool> shown;
        for (const auto* prompt : prompts) shown.push_back(prompt->activeSelf());
        return shown;
    }

    TableHud* hud = nullptr;
    std::vector<engine::GameObject*> prompts;
    int carteInGioco = 0;
};

TEST_F(TableHudTest, OnePromptShowsAtATime) {
    hud->SetScritta(1);
    EXPECT_EQ(shownPrompts(), (std::vector<bool>{false, true, false, false}));
    hud->SetScritta(3);
    EXPECT_EQ(shownPrompts(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(TableHudTest, AnUnknownPromptHidesThemAllAndSaysSo) {
    hud->SetScritta(2);
    // Four prompts make 0 to 3 valid and 4 the first index past the end. Prompt 2 is shown first,
    // so that the check proves it gets hidden.
    hud->SetScritta(4);
    EXPECT_EQ(shownPrompts(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(device.log().contains("SetScritta"));
}

TEST_F(TableHudTest, TheBackKeyOpensTheExitPanelAndASecondPressClosesIt) {
    hud->voidChiamatoUscita();
    EXPECT_TRUE(hud->ExitPanel->activeSelf());
    hud->voidChiamatoUscita();
    EXPECT_FALSE(hud->ExitPanel->activeSelf());
}

TEST_F(TableHudTest, TheCounterChangesOnlyWhenADelayedMoveBegins) {
    CardProperties& card = makeCard();
    frames(1);
    hud->CarteRimanenti->text = "40";
    // Ten cards in play, so the counter should go from 40 to 40 - 10 = 30.
    carteInGioco = 3 + 3 + 4;
    card.SetDesination({1.0f, 0.0f, 0.0f}, 0.5f);
    // The delay is 32 frames; this runs 31, and the next frame begins the move.
    seconds(0.5 - kFrame);
    EXPECT_EQ(hud->CarteRimanenti->text, "40") << "a change of the lists alone shows nothing";
    frames(1);
    EXPECT_EQ(hud->CarteRimanenti->text, "30");

    // A counter refreshed each frame would now read 29; it stays at 30 because no further move
    // begins.
    carteInGioco = 11;
    frames(10);
    EXPECT_EQ(hud->CarteRimanenti->text, "30");
}

struct SoundCase {
    SuonoCarta asked;
    std::vector<SuonoCarta> played;
};

class CardSound : public TableFixture, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(CardSound, PlaysWhenTheMoveBeginsNotWhenScheduled) {
    std::vector<SuonoCarta> played;
    // The callback writes to a local list, so a move that plays a sound has to begin before the
    // test body ends.
    device.statics<CardSoundOutput>().play = [&played](SuonoCarta suono) { played.push_back(suono); };
    CardProperties& card = makeCard();
    frames(1);
    card.SetDesination({1.0f, 0.0f, 0.0f}, 0.25f, false, GetParam().asked);
    EXPECT_TRUE(played.empty());
    seconds(0.25);
    EXPECT_EQ(played, GetParam().played);
}

INSTANTIATE_TEST_SUITE_P(Sounds, CardSound,
                         ::testing::Values(SoundCase{SuonoCarta::Nessuno, {}},
                                           SoundCase{SuonoCarta::Tavolo, {SuonoCarta::Tavolo}},
                                           SoundCase{SuonoCarta::Mano, {SuonoCarta::Mano}}));

TEST_F(TableFixture, AMoveWithoutASoundManagerIsSilentAndStillHappens) {
    CardProperties& card = makeCard();
    frames(1);
    // With no delay the move begins inside the call, so the destination can be checked without
    // running a frame.
    card.SetDesination({1.0f, 0.0f, 0.0f}, 0.0f, false, SuonoCarta::Mano);
    EXPECT_EQ(card.destination, engine::Vector3(1.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace scopa::testing
