#include <gtest/gtest.h>

#include "match_fixture.h"

namespace scopa::testing {
namespace {

class ForcedMove : public MatchTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(match.seatBot(master));
        ASSERT_TRUE(match.startGame());
    }
    MatchPeer& master = match.addPeer("master", 11);
};

TEST_F(ForcedMove, PlaysTheBestCaptureForTheIdlePlayer) {
    // The 7 of clubs sweeps the 3 of coins and the 4 of clubs (23 points);
    // the 5 takes nothing.
    prepara(master, {5, 17}, {3, 14}, {9});
    master.clock.calls.clear();
    master.cs().GiocaAlPostoMioIA();
    EXPECT_EQ(master.stato().VinteCarteMaster, (std::vector<CardId>{17, 14, 3}));
    EXPECT_EQ(master.cs().statoGioco, StatoGioco::MossaInviata);
    EXPECT_EQ(master.table.promptShown(), 3);
    EXPECT_EQ(master.clock.calls.front(), "StartConteggioControllo");
}

TEST_F(ForcedMove, WithoutACaptureLaysTheFirstHandCard) {
    prepara(master, {5, 6}, {1}, {9});
    master.cs().GiocaAlPostoMioIA();
    EXPECT_EQ(master.stato().CarteTavolo, (std::vector<CardId>{1, 5}));
    EXPECT_EQ(master.stato().CarteMaster, (std::vector<CardId>{6}));
}

TEST_F(ForcedMove, DoesNothingOnceTheMoveIsSent) {
    prepara(master, {5, 6}, {1}, {9});
    master.cs().SelezionataCarta(5);
    master.cs().GiocaAlPostoMioIA();
    EXPECT_EQ(master.stato().CarteMaster, (std::vector<CardId>{6}));
}

TEST_F(ForcedMove, ClearsAChoiceLeftOpen) {
    prepara(master, {5, 6}, {15, 25}, {9});
    master.cs().SelezionataCarta(5);
    ASSERT_EQ(master.cs().statoGioco, StatoGioco::SceltaCarteTavolo);
    master.cs().GiocaAlPostoMioIA();
    EXPECT_EQ(master.table.carta(15).AttivaAnimazioneSelezione, AnimazioneSelezione::Nessuna);
    // The bot's reckoning maps both single fives to the lowest five on the
    // table, so either option takes the 5 of clubs.
    EXPECT_EQ(master.stato().VinteCarteMaster, (std::vector<CardId>{5, 15}));
}

TEST_F(ForcedMove, TheMoverFlagFollowsTheKindOfGame) {
    EXPECT_TRUE(master.cs().IsMakingMasterForIA(true));
    EXPECT_FALSE(master.cs().IsMakingMasterForIA(false));
    master.setup().IsFakeMatch = false;
    // Online the room roles decide; this device is the master client.
    EXPECT_TRUE(master.cs().IsMakingMasterForIA(true));
    EXPECT_FALSE(master.cs().IsMakingMasterForIA(false));
}

}  // namespace
}  // namespace scopa::testing
