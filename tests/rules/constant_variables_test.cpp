/*
 * Pins down the exact text and values that ConstantVariables gives: the log line of a move, the
 * list of recorded moves, the starting switches, the random digit names and the clock text. Static
 * functions are called directly and compared with literal strings. Recorded moves go through a
 * fixture, where one call to AggiungiMossa both appends to ListaMosse and writes to the log, so
 * the tests read both back. Seeded generators make the random names repeatable from run to run.
 */
#include "rules/constant_variables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace scopa {
namespace {

// The bar ends each card instead of separating cards, so the last one has it too. With no cards
// nothing stands between the two spaces, which is why the third line has a double space before
// TURNO.
TEST(MoveLogLine, WritesTheGivenMakerFlagAndEveryCardFollowedByABar) {
    EXPECT_EQ(ConstantVariables::DescriviMossa(idMossa::MettiNelMazzo, true, false, {27, 3, 14}, 5),
              "mossa id=MettiNelMazzo mymove= True isbluff= False listacarte= 27|3|14| TURNO 5");
    EXPECT_EQ(ConstantVariables::DescriviMossa(idMossa::ConfermaNegativa, false, true, {9}, 12),
              "mossa id=ConfermaNegativa mymove= False isbluff= True listacarte= 9| TURNO 12");
    EXPECT_EQ(ConstantVariables::DescriviMossa(idMossa::LastMove, false, false, {}, 0),
              "mossa id=LastMove mymove= False isbluff= False listacarte=  TURNO 0");
}

// GoogleTest builds a new fixture for each test, so the log and the list start empty every time.
class MoveLog : public testing::Test {
protected:
    engine::Log log{"test"};
    ConstantVariables variables;
};

// IsMyMove compares who made the move with this device's role; the same
// master move is "mine" only on the master client.
TEST_F(MoveLog, IsMyMoveFollowsTheDeviceRole) {
    struct Case {
        bool isMasterMakingMove;
        bool localIsMasterClient;
        bool isMyMove;
    };
    // All four pairs of the two flags: the move is mine when they are equal, so a move by the
    // other side on a client that is not the master also counts.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, false, true},
                         Case{false, true, false}}) {
        variables.AggiungiMossa(log, idMossa::MettiSulTavolo, c.isMasterMakingMove, false, {4},
                                MoveContext{.localIsMasterClient = c.localIsMasterClient, .turno = 1});
        // The list is not cleared between cases, so the entry just added is the last one.
        EXPECT_EQ(variables.ListaMosse.back().IsMyMove, c.isMyMove)
            << "master made it: " << c.isMasterMakingMove << ", local is master: " << c.localIsMasterClient;
    }
}

TEST_F(MoveLog, RecordsInOrderAndLogsEachMove) {
    variables.AggiungiMossa(log, idMossa::MettiSulTavolo, true, false, {4}, {.localIsMasterClient = true, .turno = 1});
    variables.AggiungiMossa(log, idMossa::MostraCarte, false, true, {14, 4}, {.localIsMasterClient = true, .turno = 2});

    // Stops the test here if an entry is missing, since the next line indexes position 1.
    ASSERT_EQ(variables.ListaMosse.size(), 2U);
    const ConstantMoves& second = variables.ListaMosse[1];
    EXPECT_EQ(second.idMossa, idMossa::MostraCarte);
    EXPECT_TRUE(second.isbluff);
    EXPECT_EQ(second.turno, 2);
    EXPECT_EQ(second.ListaCarte, (std::vector<CardId>{14, 4}));
    EXPECT_TRUE(log.contains("mossa id=MettiSulTavolo mymove= True isbluff= False listacarte= 4| TURNO 1"));
    EXPECT_TRUE(log.contains("mossa id=MostraCarte mymove= False isbluff= True listacarte= 14|4| TURNO 2"));

    variables.InizializzaListaMosse();
    EXPECT_TRUE(variables.ListaMosse.empty());
}

TEST(Switches, StartItalianWithOneHourPerReward) {
    const ConstantVariables variables;
    EXPECT_TRUE(variables.ForceItalian);
    EXPECT_EQ(variables.HoursAddToBoost, 1.0f);
}

TEST(RandomNames, AreDigitsOfTheRequestedLength) {
    engine::Random random(42);
    EXPECT_EQ(ConstantVariables::RandomString(random, 0), "");
    const std::string twenty = ConstantVariables::RandomString(random, 20);
    EXPECT_EQ(twenty.size(), 20U);
    EXPECT_EQ(twenty.find_first_not_of("0123456789"), std::string::npos);
    for (int i = 0; i < 200; ++i) {
        const std::string name = ConstantVariables::RandomPlayerName(random);
        // Six letters of "Player" and six digits make 12. A shorter name ends the test before
        // substr and the search from position 6.
        ASSERT_EQ(name.size(), 12U) << name;
        EXPECT_EQ(name.substr(0, 6), "Player");
        EXPECT_EQ(name.find_first_not_of("0123456789", 6), std::string::npos) << name;
    }
}

TEST(RandomNames, EveryDigitAppearsAndTheSeedRepeatsTheName) {
    engine::Random random(7);
    // Long enough that a digit in range is practically certain to turn up; a range that leaves out
    // 0 or 9 would fail here.
    const std::string digits = ConstantVariables::RandomString(random, 2000);
    for (char digit = '0'; digit <= '9'; ++digit) EXPECT_NE(digits.find(digit), std::string::npos) << digit;

    engine::Random first(99);
    engine::Random second(99);
    EXPECT_EQ(ConstantVariables::RandomPlayerName(first), ConstantVariables::RandomPlayerName(second));
}

struct ClockCase {
    double seconds;
    const char* text;
};

void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.seconds << "s"; }

class RemainingTime : public testing::TestWithParam<ClockCase> {};

TEST_P(RemainingTime, IsHoursThenTwoDigitMinutesAndSeconds) {
    EXPECT_EQ(ConstantVariables::GetOraFromTotalSeconds(GetParam().seconds), GetParam().text);
}

// Fractions are dropped: 3909.5 is 3600 + 5 * 60 + 9.5, so 1:05:09. Negative and NaN input gives
// two-digit hours, unlike plain zero, so -0.5 must be caught before it is cut to 0. The largest
// text equals 10^15 seconds: 277777777777 * 3600 + 46 * 60 + 40.
INSTANTIATE_TEST_SUITE_P(Durations, RemainingTime,
                         testing::Values(ClockCase{0, "0:00:00"}, ClockCase{0.4, "0:00:00"}, ClockCase{9.99, "0:00:09"},
                                         ClockCase{59, "0:00:59"}, ClockCase{60, "0:01:00"}, ClockCase{61, "0:01:01"},
                                         ClockCase{3599, "0:59:59"}, ClockCase{3600, "1:00:00"},
                                         ClockCase{3909.5, "1:05:09"}, ClockCase{36000, "10:00:00"},
                                         ClockCase{-0.5, "00:00:00"}, ClockCase{std::nan(""), "00:00:00"},
                                         ClockCase{-std::numeric_limits<double>::infinity(), "00:00:00"},
                                         // Clamped instead of overflowing the conversion.
                                         ClockCase{std::numeric_limits<double>::infinity(), "277777777777:46:40"},
                                         ClockCase{1e300, "277777777777:46:40"}));

}  // namespace
}  // namespace scopa
