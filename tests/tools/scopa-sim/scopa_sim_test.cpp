// Runs the built scopa-sim as scripts do and checks its exact output lines
// and exit status.

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/program_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using SimRun = scopa::testing::ProgramRun;

// Takes the arguments without the program's name. Each call in one test process gets the same
// path, so runs must follow one another, never overlap.
SimRun runSim(const std::vector<std::string>& arguments) {
    // CTest runs each test in its own process, in parallel: the process id
    // keeps their files apart.
    return scopa::testing::runProgram(SCOPA_SIM_PATH, arguments,
                                      std::filesystem::path(testing::TempDir()) / ("scopa-sim-" + std::to_string(getpid())));
}

// `value` `times` times, comma separated.
std::string repeated(const std::string& value, int times) {
    std::string list;
    // No comma goes before the first value: repeated("2", 3) gives 2,2,2, and zero times gives an
    // empty string. A stray comma would be refused as an empty number.
    for (int i = 0; i < times; ++i) list += (i ? "," : "") + value;
    return list;
}

// For runs that must succeed: status 0, the exact text on standard output and nothing on standard
// error. A failure points at a line in here, not at the caller, so the printed texts tell which
// call it was.
void expectOutput(const std::vector<std::string>& arguments, const std::string& expected) {
    const SimRun run = runSim(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
}

TEST(ScopaSimSubsets, PrintsEachCombinationOnOneLineInSearchOrder) {
    expectOutput({"subsets", "--values", "1,2,3,4", "--sum", "5"}, "3+2\n4+1\n");
    // The two 2s are separate cards on a table, so each makes its own 3+2 and the line comes
    // twice; equal lines must not be merged.
    expectOutput({"subsets", "--values", "2,2,3", "--sum", "5"}, "3+2\n3+2\n");
    // 3 and 4 reach 7 at most. Finding nothing is an answer, not an error: no output, and still
    // status 0.
    expectOutput({"subsets", "--values", "3,4", "--sum", "10"}, "");
    // An empty list is allowed and holds no values, while an empty item inside a list, as in 1,,2,
    // is refused.
    expectOutput({"subsets", "--values", "", "--sum", "5"}, "");
    // The largest table there is, with sums no subset makes.
    expectOutput({"subsets", "--values", repeated("2", 40), "--sum", "65"}, "");
    // Forty tens make 400, one short of 401. The 65 above lies within the twos' total of 80 but is
    // odd, so comparing it with the total alone cannot rule it out.
    expectOutput({"subsets", "--values", repeated("10", 40), "--sum", "401"}, "");
}

// Cards are numbered 1 to 40 in four tens, and a card captures by its place in its ten: 35 counts
// 5 and 40 counts 10. The lines printed hold these values, not the card numbers.
TEST(ScopaSimCaptures, OffersSinglesThenSumsOrNone) {
    // The table counts 2, 3 and 5. Though 3+2 also makes 5, a single card of the same value rules
    // the sums out.
    expectOutput({"captures", "--table", "12,23,5", "--card", "35"}, "5\n");
    // The table counts 1, 2, 3 and 4 with no 5 among them, so the sums are offered, in the same
    // order as subsets prints them.
    expectOutput({"captures", "--table", "1,12,23,34", "--card", "5"}, "3+2\n4+1\n");
    // Two single cards of value 5 are two choices, so the value is printed once for each.
    expectOutput({"captures", "--table", "5,15", "--card", "25"}, "5\n5\n");
    expectOutput({"captures", "--table", "", "--card", "5"}, "none\n");
    // The table counts 3 and 4, which make 7 and never the 10 of card 40. Here no capture prints a
    // word, where subsets prints nothing.
    expectOutput({"captures", "--table", "3,14", "--card", "40"}, "none\n");
}

TEST(ScopaSimScore, PrintsTheRowsTitleAndPointsToAdd) {
    // Master holds 22 cards to 18, with six coins (1 to 10) to four and the 7, so four rows and
    // two scope make 6. The opponent's 4 is one scopa plus three bluff points, which have no row
    // of their own. The points to add are 100 times the master's total.
    expectOutput({"score", "--master", "1,3,5,7,8,9,31,32,33,34,35,36,37,38,39,40,18,19,20,28,29,30", "--opponent",
                  "2,4,6,10,11,12,13,14,15,16,17,21,22,23,24,25,26,27", "--scope-master", "2", "--scope-opponent", "1",
                  "--bluff-opponent", "3"},
                 "coins 1 0\nprimiera 1 0\nsettebello 1 0\ncards 1 0\nscope 2 1\ntotal 6 4\n"
                 "title HAI VINTO\nadd 600\n");
    // Two empty piles score nothing in any row, not even as a tie. The flag changes the language
    // of the title, not the names of the rows.
    expectOutput({"score", "--master", "", "--opponent", "", "--english"},
                 "coins 0 0\nprimiera 0 0\nsettebello 0 0\ncards 0 0\nscope 0 0\ntotal 0 0\ntitle DRAW\nadd 0\n");
    // With one coin and one card each, the tied rows give both sides a point. The master's 3 is
    // those two and a bluff point; the opponent's 4 adds primiera and settebello. The loser still
    // adds 100 for each of his points.
    expectOutput({"score", "--master", "2", "--opponent", "7", "--bluff-master", "1"},
                 "coins 1 1\nprimiera 0 1\nsettebello 0 1\ncards 1 1\nscope 0 0\ntotal 3 4\n"
                 "title HAI PERSO\nadd 300\n");
}

// Each line gives the hand card, the cards it takes and the option's score. These are card
// numbers, not the values captures prints, and best counts the lines from 0.
TEST(ScopaSimBotOptions, ListsTheBotsOptionsInOrderAndItsPick) {
    // The two sevens tie on the 3 of coins and the sweep; the later wins.
    expectOutput({"bot-options", "--hand", "7,17", "--table", "3,14"}, "7: 14+3 23\n17: 14+3 23\nbest 1\n");
    expectOutput({"bot-options", "--hand", "27", "--table", "7"}, "27: 7 127\nbest 0\n");
    // 12 takes the 2 and leaves 13 behind; 35 takes both and empties the table. 22 beats 2, so the
    // second line, number 1, is the pick.
    expectOutput({"bot-options", "--hand", "12,35", "--table", "2,13"}, "12: 2 2\n35: 13+2 22\nbest 1\n");
    // With nothing to take there is no option to pick, so none stands alone without a best line.
    expectOutput({"bot-options", "--hand", "5,16", "--table", ""}, "none\n");
}

// One command line that must be refused. An empty argument list is a case too: the program run
// with no command.
struct BadInput {
    std::vector<std::string> arguments;
    std::string complaint;  // a fragment of the one error line
};

// GoogleTest finds this function by its name and the struct's namespace, so it must stay beside
// BadInput. Without it a failing case would be shown as raw bytes.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.complaint; }

class ScopaSimBadInput : public testing::TestWithParam<BadInput> {};

TEST_P(ScopaSimBadInput, ExitsTwoWithOneLineOnStandardErrorOnly) {
    const SimRun run = runSim(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // On empty text find returns npos and size() - 1 wraps round to that same number, so the next
    // check would pass. The test has to stop here.
    ASSERT_FALSE(run.err.empty());
    // The first line break must be the last character: this refuses a second line as well as a
    // line left without its end.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(GetParam().complaint), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ScopaSimBadInput,
    testing::Values(BadInput{{"score", "--master", "41", "--opponent", "1"}, "41 is not a card"},
                    BadInput{{"score", "--master", "0", "--opponent", "1"}, "0 is not a card"},
                    BadInput{{"score", "--master", "3,9", "--opponent", "9"}, "card 9 is in both"},
                    BadInput{{"score", "--master", "3,3", "--opponent", ""}, "card 3 is given twice"},
                    BadInput{{"score", "--master", "1,x", "--opponent", ""}, "'x' is not a whole number"},
                    BadInput{{"score", "--master", "1,,2", "--opponent", ""}, "'' is not a whole number"},
                    BadInput{{"score", "--master", "1"}, "missing --opponent"},
                    BadInput{{"score", "--master", "1", "--opponent", "2", "--scope-master", "-1"}, "--scope-master"},
                    BadInput{{"captures", "--table", "5", "--card", "5"}, "card 5 is in both"},
                    BadInput{{"captures", "--table", "5", "--card", "6,7"}, "exactly one card"},
                    BadInput{{"subsets", "--values", "1,2", "--sum"}, "--sum needs a value"},
                    BadInput{{"subsets", "--values", "1", "--sum", "2.5"}, "'2.5' is not a whole number"},
                    BadInput{{"subsets", "--values", "1", "--sum", "99999999999"}, "too large"},
                    BadInput{{"subsets", "--values", "1", "--sum", "2", "--sum", "3"}, "--sum is given twice"},
                    BadInput{{"subsets", "--sum", "2", "--depth", "3"}, "unknown flag --depth"},
                    // No table holds more than the deck's 40 cards, and capture
                    // values run from 1 to 10.
                    BadInput{{"subsets", "--values", repeated("2", 44), "--sum", "65"}, "at most 40 values"},
                    BadInput{{"subsets", "--values", "3,0,4", "--sum", "7"}, "0 is not a value from 1 to 10"},
                    BadInput{{"subsets", "--values", "11", "--sum", "11"}, "11 is not a value from 1 to 10"},
                    BadInput{{"subsets", "--values", "-2,7", "--sum", "5"}, "-2 is not a value from 1 to 10"},
                    BadInput{{"play", "--games", "0"}, "--games"},
                    BadInput{{"play", "--idle", "1.5"}, "--idle"},
                    BadInput{{"play", "--mode", "briscola"}, "--mode"},
                    BadInput{{"play", "--opponent", "robot"}, "--opponent"},
                    BadInput{{"play", "--clock", "sometimes"}, "--clock"},
                    BadInput{{"play", "--latency", "80:90"}, "--latency jitter"},
                    BadInput{{"play", "--latency", "fast"}, "'fast' is not a whole number"},
                    BadInput{{"play", "--pause", "0.5"}, "--pause: expected N:SECONDS"},
                    BadInput{{"play", "--pause", "0.5:90"}, "--pause seconds"},
                    BadInput{{"play", "--leave", "2"}, "--leave"},
                    BadInput{{"play", "--joiners", "9"}, "--joiners"},
                    BadInput{{"play", "--pairing", "blind"}, "'friend', 'random' or 'mixed'"},
                    BadInput{{"play", "--drop", "0.5"}, "--drop: expected P:SECONDS or P:MIN-MAX"},
                    BadInput{{"play", "--drop", "1.5:3"}, "--drop chance"},
                    BadInput{{"play", "--drop", "0.5:8-3"}, "--drop longest seconds"},
                    BadInput{{"play", "--server", "127.0.0.1:1", "--latency", "80"}, "needs the embedded service"},
                    BadInput{{"play", "--server", "127.0.0.1:1", "--leave", "0.5"}, "needs the embedded service"},
                    BadInput{{"play", "--server", "127.0.0.1:1", "--joiners", "1"}, "needs the embedded service"},
                    BadInput{{"bot-options", "--hand", "5", "--table", "5"}, "card 5 is in both"},
                    BadInput{{"bot-options", "--hand", "", "--table", "5"}, "--hand"},
                    BadInput{{"deal"}, "unknown command"}, BadInput{{}, "missing command"}));

TEST(ScopaSimHelp, DescribesTheCommandsAndEachCommandsFlags) {
    const SimRun tool = runSim({"--help"});
    EXPECT_EQ(tool.status, 0);
    for (const char* command : {"subsets", "captures", "score"}) EXPECT_NE(tool.out.find(command), std::string::npos);

    const SimRun score = runSim({"score", "--help"});
    EXPECT_EQ(score.status, 0);
    for (const char* flag : {"--master", "--opponent", "--scope-master", "--scope-opponent", "--bluff-master",
                             "--bluff-opponent", "--english"}) {
        EXPECT_NE(score.out.find(flag), std::string::npos) << flag;
    }
    // Its help says which races a server cannot play, as the flags refuse them.
    const SimRun play = runSim({"play", "--help"});
    EXPECT_NE(play.out.find("--latency, --leave and --joiners need the\n                     embedded service"),
              std::string::npos);
    const SimRun captures = runSim({"captures", "--help"});
    EXPECT_NE(captures.out.find("--table"), std::string::npos);
    const SimRun subsets = runSim({"subsets", "--help"});
    EXPECT_NE(subsets.out.find("--values"), std::string::npos);
}

}  // namespace

namespace {

// Whole games under the sanitizers take a few seconds each: two games are
// enough to cross a rematch or a fresh meeting.
TEST(ScopaSimPlay, PlaysCheckedGamesAndReportsThemAsJson) {
    const SimRun run = runSim({"play", "--games", "2", "--seed", "7", "--json", "--per-game"});
    // Stops at once on a failed run, because the loop below parses each line and would throw on
    // text that is not JSON.
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::vector<nlohmann::json> games;
    nlohmann::json summary;
    while (std::getline(lines, line)) {
        auto parsed = nlohmann::json::parse(line);
        // With --per-game each game has a line of its own. The key game tells those lines from the
        // summary, whatever their order.
        if (parsed.contains("game")) {
            games.push_back(parsed);
        } else {
            summary = parsed;
        }
    }
    // Asserted before the loop, which would pass without checking anything if no game had been
    // read.
    ASSERT_EQ(games.size(), 2u);
    for (const auto& game : games) {
        // game is const, and reading a key of a const JSON object requires the key to be there, so
        // each game line must carry both sides.
        const auto& master = game["master"];
        const auto& guest = game["guest"];
        // The piles share out the whole deck of 40, so no card may remain on the table or in a
        // hand when the game ends.
        EXPECT_EQ(master["pile"].size() + guest["pile"].size(), 40u);
        EXPECT_EQ(master["add"], master["total"].get<int>() * 100);
        EXPECT_GT(game["moves"].get<int>(), 0);
    }
    EXPECT_EQ(summary["games"], 2);
    EXPECT_EQ(summary["finished"], 2);
    EXPECT_EQ(summary["desyncs"], 0);
    EXPECT_EQ(summary["errors"], 0);
    EXPECT_EQ(summary["moves"], 72) << "36 moves a game, whoever plays them";
    const auto& wins = summary["wins"];
    // Each game counts once, as a win for one side or as a draw, so the three add up to the games
    // played.
    EXPECT_EQ(wins["master"].get<int>() + wins["guest"].get<int>() + wins["draws"].get<int>(), 2);
    // The width is fixed at what a 64-bit number takes in hexadecimal with its leading zeros kept.
    EXPECT_EQ(summary["digest"].get<std::string>().size(), 16u);
}

TEST(ScopaSimPlay, TheSameSeedPlaysTheSameGames) {
    const auto digestOf = [](const char* seed) {
        const SimRun run = runSim({"play", "--games", "1", "--seed", seed, "--json"});
        // This has to be EXPECT: ASSERT returns without a value, which does not compile in a
        // lambda that returns a string.
        EXPECT_EQ(run.status, 0) << run.err;
        // Without --per-game the summary is the whole output, so it parses as one document; a
        // second line would make parse throw.
        return nlohmann::json::parse(run.out)["digest"].get<std::string>();
    };
    EXPECT_EQ(digestOf("3"), digestOf("3"));
    // Guards the check above, which a digest that never changed would also pass.
    EXPECT_NE(digestOf("3"), digestOf("4"));
}

// Everything the run draws comes from its seed and each game's number, so
// the same seed plays the same games whatever the number of runners, with
// every race on; and each failure would be named in the summary.
TEST(ScopaSimPlay, RacesReplayTheSameWhateverTheConcurrency) {
    const auto summaryOf = [](const char* concurrency) {
        // --latency takes a delay and its jitter, --pause a rate and a length in seconds, and
        // --leave a chance. Only the concurrency differs between the two runs compared.
        const SimRun run = runSim({"play", "--games", "10", "--seed", "17", "--json", "--latency", "80:40", "--pause",
                                   "2:3", "--joiners", "1", "--leave", "0.5", "--concurrency", concurrency});
        EXPECT_EQ(run.status, 0) << run.err;
        return nlohmann::json::parse(run.out);
    };
    const auto one = summaryOf("1");
    const auto three = summaryOf("3");
    EXPECT_EQ(one["digest"], three["digest"]);
    EXPECT_EQ(one["left"], three["left"]);
    // Makes sure somebody did walk away; otherwise the equal counts above could both be zero and
    // prove nothing about leaving.
    EXPECT_GT(one["left"].get<int>(), 0);
    // A game that a player left is not counted as finished, so the two counts together cover all
    // ten.
    EXPECT_EQ(one["finished"].get<int>() + one["left"].get<int>(), 10);
    EXPECT_EQ(one["seed"], 17);
    EXPECT_EQ(one["failures"], nlohmann::json::array());
    EXPECT_EQ(one["desyncs"], 0);
    EXPECT_EQ(one["errors"], 0);

    // Against the bot: a host may lose its link while it waits alone, and
    // the joiners come round the bot's five seconds.
    const SimRun bot = runSim({"play", "--opponent", "bot", "--games", "8", "--seed", "17", "--json", "--latency",
                               "80:40", "--joiners", "1", "--leave", "0.5"});
    EXPECT_EQ(bot.status, 0) << bot.err;

    // A game of the run replayed on its own, from its session's start.
    const SimRun replay = runSim({"play", "--first-game", "9", "--games", "2", "--seed", "17", "--json", "--latency",
                                  "80:40", "--pause", "2:3", "--joiners", "1", "--leave", "0.5", "--per-game"});
    // Starting at 9 with two games replays games 9 and 10, the last two of the ten above, so the
    // other options must stay the same as in that run.
    EXPECT_EQ(replay.status, 0) << replay.err;
}

// Two joiners who find each other in a random room of their own play a
// match of their own beside the game: no failure, and those that reach
// their results are mirrored like games. Against the bot, with four
// joiners, some sit down with the host first and the rest pair up.
TEST(ScopaSimPlay, JoinersWhoMeetEachOtherPlayTheirOwnMatch) {
    const struct {
        const char* opponent;
        const char* joiners;
    } cases[] = {{"online", "2"}, {"bot", "4"}};
    for (const auto& c : cases) {
        const SimRun run = runSim({"play", "--opponent", c.opponent, "--games", "16", "--seed", "6", "--json",
                                   "--latency", "80:40", "--pause", "0.5:3", "--joiners", c.joiners});
        // ASSERT leaves the whole test, so if the online case fails the bot case is not run.
        ASSERT_EQ(run.status, 0) << c.opponent << ": " << run.err;
        const auto summary = nlohmann::json::parse(run.out);
        EXPECT_EQ(summary["failures"], nlohmann::json::array()) << c.opponent;
        EXPECT_EQ(summary["finished"], 16) << c.opponent;
        // Relies on seed 6 bringing about at least one such meeting in 16 games; a change to what
        // is drawn may call for another seed.
        EXPECT_GT(summary["joiner_matches"].get<int>(), 0) << c.opponent;
        EXPECT_EQ(summary["desyncs"], 0) << c.opponent;
        EXPECT_EQ(summary["errors"], 0) << c.opponent;
    }
}

// Leavers and joiners together, on slow links and stalling devices: a game
// that ends by a leave soon after its table opened can end while two
// joiners are still sitting down to a match of their own, one of them not
// yet at the table on its own device. That match is no fault. Each session
// below held such a game (846 in the first, 1464 in the second).
TEST(ScopaSimPlay, LeaversAndJoinersTogetherEndAsPlanned) {
    const struct {
        const char* mode;
        const char* firstGame;
    } cases[] = {{"classic", "841"}, {"falsetta", "1457"}};
    for (const auto& c : cases) {
        const SimRun run = runSim({"play", "--mode", c.mode, "--first-game", c.firstGame, "--games", "8", "--seed",
                                   "9091", "--latency", "150:120", "--pause", "0.4:4", "--leave", "0.3", "--joiners",
                                   "2", "--idle", "0.1", "--pairing", "random", "--concurrency", "2", "--json"});
        ASSERT_EQ(run.status, 0) << c.mode << ": " << run.err;
        const auto summary = nlohmann::json::parse(run.out);
        EXPECT_EQ(summary["failures"], nlohmann::json::array()) << c.mode;
        EXPECT_GT(summary["left"].get<int>(), 0) << c.mode;
        EXPECT_EQ(summary["finished"].get<int>() + summary["left"].get<int>(), 8) << c.mode;
        EXPECT_EQ(summary["desyncs"], 0) << c.mode;
        EXPECT_EQ(summary["errors"], 0) << c.mode;
    }
}

// Cuts in mid-match: short ones come back and the match goes on to its
// results on both devices, long ones end as a lost link ends a match,
// checked on both devices; with slow links, stalling devices and joiners.
// A cut of up to 8 s with a stall of up to 3 s at its end can outlast the
// 9 s in which a device takes its seat back, and then the short cut rightly
// ends the match: this run's seed has no stall at the end of a cut.
TEST(ScopaSimPlay, CutLinksComeBackOrEndAsALostLinkEndsAMatch) {
    const struct {
        const char* drop;
        bool comesBack;
    } cases[] = {{"1:1-8", true}, {"1:12-20", false}};
    for (const auto& c : cases) {
        const SimRun run = runSim({"play", "--mode", "falsetta", "--games", "12", "--seed", "32", "--json", "--drop",
                                   c.drop, "--latency", "80:40", "--pause", "0.5:3", "--joiners", "1",
                                   "--concurrency", "2"});
        ASSERT_EQ(run.status, 0) << c.drop << ": " << run.err;
        const auto summary = nlohmann::json::parse(run.out);
        EXPECT_EQ(summary["failures"], nlohmann::json::array()) << c.drop;
        EXPECT_EQ(summary["drops"], 12) << c.drop;
        EXPECT_EQ(summary["desyncs"], 0) << c.drop;
        EXPECT_EQ(summary["errors"], 0) << c.drop;
        if (c.comesBack) {
            EXPECT_EQ(summary["resumed"], 12);
            EXPECT_EQ(summary["finished"], 12);
            EXPECT_LT(summary["reconnect_to_taps_ms"]["max"].get<double>(), 1000.0);
            EXPECT_GT(summary["resent"]["calls"].get<int>(), 0);
        } else {
            // A cut landing after the last play still sees the results.
            EXPECT_EQ(summary["ended_by_drop"].get<int>() + summary["resumed"].get<int>(), 12);
            EXPECT_GT(summary["ended_by_drop"].get<int>(), 0);
        }
    }
}

// A duel's figures come from its seed and its deals alone: the same seed
// gives the same points whatever the concurrency (the thinking times are
// the machine's). Duplicate deals cancel the cards: a level against itself
// without dice scores exactly nothing.
TEST(ScopaSimDuel, ASeedReplaysADuel) {
    const auto duel = [](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "duel");
        const SimRun run = runSim(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        const auto summary = nlohmann::ordered_json::parse(run.out);
        std::vector<std::string> keys;
        for (const auto& [key, value] : summary.items()) keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"deals", "games", "points_per_game", "ci95", "win_share",
                                                  "mean_think_s", "slowest_move_s"}));
        return summary;
    };
    const std::vector<std::string> falsetta{"--a", "difficile", "--b", "normale", "--deals", "2", "--mode",
                                            "falsetta", "--seed", "8", "--json"};
    auto one = duel(falsetta);
    std::vector<std::string> twoRunners = falsetta;
    twoRunners.insert(twoRunners.end(), {"--concurrency", "2"});
    const auto two = duel(twoRunners);
    for (const char* key : {"deals", "games", "points_per_game", "ci95", "win_share"}) EXPECT_EQ(one[key], two[key]) << key;
    EXPECT_EQ(one["games"], 4);
    EXPECT_GT(one["mean_think_s"].get<double>(), 0.0);
    EXPECT_GE(one["slowest_move_s"].get<double>(), one["mean_think_s"].get<double>());

    const auto even = duel({"--a", "greedy", "--b", "greedy", "--deals", "4", "--seed", "8", "--json"});
    EXPECT_EQ(even["points_per_game"], 0.0);
    EXPECT_EQ(even["win_share"], 0.5);

    const SimRun readable = runSim({"duel", "--a", "normale", "--b", "greedy", "--deals", "1", "--skill", "50", "--seed", "3"});
    EXPECT_EQ(readable.status, 0) << readable.err;
    EXPECT_NE(readable.out.find("normale against greedy, classic: 1 deals, 2 games\n"), std::string::npos) << readable.out;
}

// One deal tells nothing of the spread: no interval, rather than one of
// width zero that would claim the mean exactly.
TEST(ScopaSimDuel, ASingleDealGivesNoInterval) {
    const std::vector<std::string> oneDeal{"duel", "--a", "difficile", "--b", "greedy", "--deals", "1", "--seed", "5"};
    const SimRun readable = runSim(oneDeal);
    ASSERT_EQ(readable.status, 0) << readable.err;
    EXPECT_NE(readable.out.find("(no interval from a single deal)\n"), std::string::npos) << readable.out;
    std::vector<std::string> json = oneDeal;
    json.push_back("--json");
    const SimRun run = runSim(json);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto summary = nlohmann::json::parse(run.out);
    EXPECT_TRUE(summary["ci95"]["low"].is_null()) << run.out;
    EXPECT_TRUE(summary["ci95"]["high"].is_null()) << run.out;
    EXPECT_TRUE(summary["points_per_game"].is_number()) << run.out;
}

TEST(ScopaSimDuel, RefusesBadFlags) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"duel", "--a", "difficile", "--deals", "2"},
             {"duel", "--a", "hard", "--b", "greedy", "--deals", "2"},
             {"duel", "--a", "greedy", "--b", "greedy", "--deals", "0"},
             {"duel", "--a", "greedy", "--b", "greedy", "--deals", "2", "--skill", "101"},
             {"duel", "--a", "greedy", "--b", "greedy", "--deals", "2", "--mode", "scopone"}}) {
        const SimRun run = runSim(arguments);
        EXPECT_EQ(run.status, 2) << arguments[2];
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("scopa-sim duel: "), std::string::npos) << run.err;
    }
}

// One falsetta game on two devices and one against the bot: every falsetta
// ends one way, the desync check holds, and the bot's side fills the guest.
TEST(ScopaSimPlay, FalsettaAndBotGamesReportTheirFalsette) {
    for (const char* opponent : {"online", "bot"}) {
        const SimRun run =
            runSim({"play", "--mode", "falsetta", "--opponent", opponent, "--games", "1", "--seed", "5", "--json",
                    "--per-game"});
        ASSERT_EQ(run.status, 0) << opponent << ": " << run.err;
        std::istringstream lines(run.out);
        std::string line;
        // One game with --per-game gives two lines, the game's first and then the summary, and
        // they are read in that order.
        std::getline(lines, line);
        const auto game = nlohmann::json::parse(line);
        std::getline(lines, line);
        const auto summary = nlohmann::json::parse(line);
        EXPECT_EQ(game["master"]["pile"].size() + game["guest"]["pile"].size(), 40u) << opponent;
        EXPECT_EQ(game["moves"], 36) << opponent;
        const auto& falsette = summary["falsette"];
        // With a single game the run's tally must equal that game's own.
        EXPECT_EQ(falsette, game["falsette"]);
        // Needed because the sum below would also hold as 0 = 0 + 0 + 0 in a game without a
        // falsetta.
        EXPECT_GT(falsette["laid"].get<int>(), 0) << opponent;
        EXPECT_EQ(falsette["laid"].get<int>(),
                  falsette["trusted"].get<int>() + falsette["caught"].get<int>() + falsette["upheld"].get<int>())
            << opponent;
        EXPECT_EQ(summary["desyncs"], 0);
        EXPECT_EQ(summary["finished"], 1);
    }
}

}  // namespace
