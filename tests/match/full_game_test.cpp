/*
 * Plays an online game from deal to final panel on two devices and checks that both end with the
 * same result seen from opposite sides. On every pass of the wait, whichever device has an open
 * choice plays its first card. Afterwards the piles, scope and move logs are compared crosswise,
 * and the journal of calls is read to check the order of deals and turns.
 */
#include <gtest/gtest.h>

#include "match_fixture.h"
#include "rules/move_log.h"

namespace scopa::testing {
namespace {

// Two players tap their way through a whole online game.
TEST_F(MatchTest, AWholeOnlineGameEndsAlikeOnBothDevices) {
    MatchPeer& master = match.addPeer("master", 21);
    MatchPeer& guest = match.addPeer("guest", 22);
    ASSERT_TRUE(match.seatOnline(master, guest));
    ASSERT_TRUE(match.startGame());
    // Read before the first play, as the value the opening turn of all six hands is held against.
    const bool masterApre = master.cs().chiInizia;

    ASSERT_TRUE(match.runUntil(
        [&] {
            for (MatchPeer* peer : {&master, &guest}) {
                if (peer->sceltaAperta()) peer->giocaPrimaCarta();
            }
            return master.table.endGamePanel->activeSelf() && guest.table.endGamePanel->activeSelf();
        },
        64 * 60 * 10));

    const CardsManager& m = master.stato();
    const CardsManager& g = guest.stato();
    EXPECT_EQ(m.VinteCarteMaster, g.VinteCarteOpponent);
    EXPECT_EQ(m.VinteCarteOpponent, g.VinteCarteMaster);
    // With both tables empty, the whole deck must lie in the two piles.
    EXPECT_EQ(m.VinteCarteMaster.size() + m.VinteCarteOpponent.size(), 40u);
    EXPECT_TRUE(m.CarteTavolo.empty());
    EXPECT_TRUE(g.CarteTavolo.empty());
    EXPECT_EQ(m.ScopeMaster, g.ScopeOpponent);
    EXPECT_EQ(m.ScopeOpponent, g.ScopeMaster);
    // Compared directly and not crosswise: the turn value means the same on both devices.
    EXPECT_EQ(master.turno(), guest.turno());
    EXPECT_EQ(master.exit.calls + guest.exit.calls, 0);

    const auto& logMaster = constantVariables(master.device).ListaMosse;
    const auto& logOspite = constantVariables(guest.device).ListaMosse;
    // Four of the 40 cards start on the table, which leaves 36 to play; the closing sweep adds one
    // entry.
    ASSERT_EQ(logMaster.size(), 37u) << "six hands of six plays, and the sweep";
    ASSERT_EQ(logOspite.size(), logMaster.size());
    for (std::size_t i = 0; i < logMaster.size(); ++i) {
        EXPECT_EQ(logMaster[i].ListaCarte, logOspite[i].ListaCarte) << i;
        EXPECT_NE(logMaster[i].IsMyMove, logOspite[i].IsMyMove) << i;
    }

    // Every later hand is dealt before its turn, and opened by the game's
    // first player.
    int mani = 0;
    for (std::size_t i = 0; i < match.journal.size(); ++i) {
        if (match.journal[i].name != "Ricevi3Carte") continue;
        ++mani;
        // The first deal has one more call between it and its turn, so its ChangeTurn is two
        // entries on; for later hands it is the next entry.
        const auto& dopo = mani == 1 ? match.journal.at(i + 2) : match.journal.at(i + 1);
        ASSERT_EQ(dopo.name, "ChangeTurn");
        EXPECT_EQ(std::get<bool>(dopo.args.at(0)), masterApre) << "hand " << mani;
    }
    EXPECT_EQ(mani, 6);
}

}  // namespace
}  // namespace scopa::testing
