/*
 * Checks how cards leave the deck and where they land on the table, with a bot seated opposite one
 * local player. The dealing tests write a numbered deck straight into the match state and call the
 * extraction methods directly, so each expected card follows from its position. The slot tests
 * move cards by hand and then compare destinations after a tick. The last test starts a real game
 * on a fixed layout and plays it through to the results panel.
 */
#include <numeric>

#include <gtest/gtest.h>

#include "match_fixture.h"

namespace scopa::testing {
namespace {

class Deal : public MatchTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(match.seatBot(master));
        match.tick();
    }
    // Initialised with the fixture object, so the peer already exists when SetUp seats the bot
    // against it.
    MatchPeer& master = match.addPeer("master", 11);
};

TEST_F(Deal, HandsComeFromTheEndOfTheDeckMasterFirstThenTheTable) {
    CardsManager& stato = master.stato();
    stato.CarteMazzoRimanenti.resize(40);
    // Card n sits at index n - 1, so the back of the deck is 40 and draws count downwards: 40 to
    // 38, 37 to 35, then 34 to 31, leaving 30.
    std::iota(stato.CarteMazzoRimanenti.begin(), stato.CarteMazzoRimanenti.end(), 1);
    master.cs().EstraiTrecarte();
    master.cs().EstraiQuattroCarte();
    EXPECT_EQ(stato.CarteMaster, (std::vector<CardId>{40, 39, 38}));
    EXPECT_EQ(stato.CarteOpponent, (std::vector<CardId>{37, 36, 35}));
    EXPECT_EQ(stato.CarteTavolo, (std::vector<CardId>{34, 33, 32, 31}));
    EXPECT_EQ(stato.CarteMazzoRimanenti.size(), 30u);
}

TEST_F(Deal, SixCardsMakeALastDealFiveMakeNone) {
    struct Caso {
        int mazzo;
        std::size_t mano;
        std::size_t resto;
    };
    for (const Caso caso : {Caso{6, 3, 0}, Caso{5, 0, 5}}) {
        CardsManager& stato = master.stato();
        // The six-card case fills both hands, so they are emptied for the five-card case to count
        // from zero.
        stato.CarteMaster.clear();
        stato.CarteOpponent.clear();
        stato.CarteMazzoRimanenti.resize(static_cast<std::size_t>(caso.mazzo));
        std::iota(stato.CarteMazzoRimanenti.begin(), stato.CarteMazzoRimanenti.end(), 1);
        master.cs().EstraiTrecarte();
        EXPECT_EQ(stato.CarteMaster.size(), caso.mano) << caso.mazzo << " cards";
        EXPECT_EQ(stato.CarteOpponent.size(), caso.mano) << caso.mazzo << " cards";
        EXPECT_EQ(stato.CarteMazzoRimanenti.size(), caso.resto) << caso.mazzo << " cards";
    }
}

TEST_F(Deal, ALaidCardTakesTheLowestFreeSlot) {
    prepara(master, {5}, {1, 2, 3}, {9});
    // Slot 1 frees up while slots 0 and 2 stay taken.
    master.table.carta(2).ForceDestination({-30.0f, 0.0f, 0.0f});
    master.cs().AssegnaCartaToTable(5);
    match.tick();
    EXPECT_EQ(master.table.carta(5).destination, posizioneSlot(1));
}

TEST_F(Deal, TidyingMovesAnOverflowCardIntoTheFreedRegularSlot) {
    // Cards 1 to 6 take these slots in order, which puts card 6 in slot 7 and leaves slot 1 as the
    // lowest gap.
    const std::vector<int> occupati{0, 2, 3, 4, 5, 7};
    for (std::size_t i = 0; i < occupati.size(); ++i) {
        master.table.carta(static_cast<CardId>(i + 1)).ForceDestination(posizioneSlot(occupati[i]));
    }
    master.cs().ControllaRiordineCarte();
    match.tick();
    EXPECT_EQ(master.table.carta(6).destination, posizioneSlot(1));
    EXPECT_EQ(master.table.carta(1).destination, posizioneSlot(0));
    EXPECT_TRUE(master.table.positions->PosTableChck[1]);
}

TEST_F(Deal, TheTestLayoutEndsTheGameAfterSixHandCards) {
    master.cs().ForceExtraction = true;
    ASSERT_TRUE(match.startGame());
    CardsManager& stato = master.stato();
    // The 30 cards already won, 4 on the table and 3 in each hand account for all 40.
    EXPECT_EQ(stato.VinteCarteMaster.size(), 30u);
    EXPECT_TRUE(stato.CarteMazzoRimanenti.empty());
    EXPECT_EQ(stato.CarteTavolo, (std::vector<CardId>{1, 11, 21, 31}));
    EXPECT_EQ(stato.CarteMaster, (std::vector<CardId>{22, 23, 24}));
    EXPECT_EQ(stato.CarteOpponent, (std::vector<CardId>{2, 3, 4}));
    EXPECT_EQ(master.cs().statoGioco, StatoGioco::TurnoAvversario) << "the other player opens";

    // The bot plays its own three cards.
    int giocateLocali = 0;
    ASSERT_TRUE(match.runUntil([&] {
        if (master.sceltaAperta()) {
            master.giocaPrimaCarta();
            ++giocateLocali;
        }
        return master.table.endGamePanel->activeSelf();
    }));
    EXPECT_EQ(giocateLocali, 3);
    EXPECT_TRUE(stato.CarteOpponent.empty());
    EXPECT_TRUE(stato.CarteTavolo.empty());
    EXPECT_EQ(stato.VinteCarteMaster.size() + stato.VinteCarteOpponent.size(), 40u);
}

}  // namespace
}  // namespace scopa::testing
