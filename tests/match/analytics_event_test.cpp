// The analytics event of a match start, half a second after the table's
// first cards: its name says who the opponent is and how the game is played.

#include <tuple>

#include <gtest/gtest.h>

#include "match/match_hooks.h"
#include "match_fixture.h"

namespace scopa::testing {
namespace {

// One way of playing a match and the event name it must log; friendState is copied as it stands
// into the master's PlayFriendState.
struct Kind {
    bool bot;
    bool falsetta;
    int friendState;
    const char* event;
};

class MatchEvent : public MatchTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(MatchEvent, IsNamedAfterTheOpponentTheModeAndTheFriend) {
    const Kind kind = GetParam();
    MatchPeer& master = match.addPeer("master", 11);
    std::vector<std::string> logged;
    // Hooked before anyone is seated, so that no event can slip by; only the master's device is
    // listened to.
    master.device.statics<MatchHooks>().LogEvent = [&logged](const std::string& name) { logged.push_back(name); };
    master.setup().IsScopaFalsetta = kind.falsetta;
    master.setup().PlayFriendState = kind.friendState;
    if (kind.bot) {
        ASSERT_TRUE(match.seatBot(master));
        master.cs().SendReady();
    } else {
        MatchPeer& guest = match.addPeer("guest", 12);
        // Both players get the same mode, but the friend state is set on the master alone, whose
        // event is the one checked.
        guest.setup().IsScopaFalsetta = kind.falsetta;
        ASSERT_TRUE(match.seatOnline(master, guest));
        ASSERT_TRUE(match.startGame());
    }
    ASSERT_TRUE(match.runUntil([&] { return !logged.empty(); }));
    // Comparing the whole list also fails on a second event logged by the frame the wait ends on.
    EXPECT_EQ(logged, (std::vector<std::string>{kind.event}));
}

// The suffixes add up in a fixed order, the mode before the friend: ONLINE_GAME, then _FAL, then
// _FRD.
INSTANTIATE_TEST_SUITE_P(EveryKind, MatchEvent,
                         ::testing::Values(Kind{true, false, 0, "BOT_GAME"}, Kind{true, true, 0, "BOT_GAME_FAL"},
                                           Kind{false, false, 0, "ONLINE_GAME"}, Kind{false, true, 0, "ONLINE_GAME_FAL"},
                                           Kind{false, false, 1, "ONLINE_GAME_FRD"},
                                           Kind{false, true, 1, "ONLINE_GAME_FAL_FRD"}));

TEST_F(MatchTest, TheMatchEventComesHalfASecondAfterTheFirstTableCards) {
    MatchPeer& master = match.addPeer("master", 11);
    int logged = 0;
    master.device.statics<MatchHooks>().LogEvent = [&logged](const std::string&) { ++logged; };
    ASSERT_TRUE(match.seatBot(master));
    master.cs().SendReady();
    ASSERT_TRUE(match.runUntil([&] { return !master.stato().CarteTavolo.empty(); }));
    // The wait stops two frames short of the half second, counted from the frame that first showed
    // table cards, and the next two frames complete it. The event is thus pinned from both sides:
    // none before, exactly one after.
    match.seconds(0.5 - 2 * kFrame);
    EXPECT_EQ(logged, 0);
    match.seconds(2 * kFrame);
    EXPECT_EQ(logged, 1);
}

}  // namespace
}  // namespace scopa::testing
