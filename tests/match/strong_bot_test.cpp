// The strong bot ("difficile"): the level a profile stores, what it may see,
// the legality of what it plays, and a bot game whose frames never wait for
// its search.
#include <algorithm>
#include <chrono>
#include <thread>
#include <condition_variable>
#include <mutex>
#include <set>

#include <gtest/gtest.h>

#include "engine/background_work.h"
#include "engine/random.h"
#include "match/bot_level.h"
#include "match/bot_thinking_stats.h"
#include "match/falsetta_claim.h"
#include "match/playout_game.h"
#include "match/shuffle.h"
#include "match/strong_bot.h"
#include "match_fixture.h"
#include "rules/capture_choice.h"
#include "scoring/end_game_count.h"

namespace scopa::testing {
namespace {

TEST(BotLevel, AProfileKeepsItsChoiceAndAnythingElseIsNormale) {
    engine::testing::ScratchFolder folder;
    {
        engine::Device device(engine::testing::testDeviceOptions(folder.path(), "player", 1));
        EXPECT_EQ(botLevelOf(device), BotLevel::Normale);
        storeBotLevel(device, BotLevel::Difficile);
    }
    engine::Device again(engine::testing::testDeviceOptions(folder.path(), "player", 2));
    EXPECT_EQ(botLevelOf(again), BotLevel::Difficile);
    // Another profile has its own.
    engine::Device other(engine::testing::testDeviceOptions(folder.path(), "other", 3));
    EXPECT_EQ(botLevelOf(other), BotLevel::Normale);

    for (const char* stored : {"greedy", "DIFFICILE", "", "hard"}) {
        again.prefs().setString(kBotLevelKey, stored);
        EXPECT_EQ(botLevelOf(again), BotLevel::Normale) << stored;
    }
    EXPECT_GE(again.log().count(engine::LogLevel::Warning), 4U);
}

// The playout's count of a finished game is the results panel's.
TEST(PlayoutGame, ScoresAFinishedGameAsTheResultsPanelDoes) {
    engine::Random random(11);
    for (int game = 0; game < 500; ++game) {
        const std::vector<CardId> cards = MescolaMazzo(random);
        // Uneven splits too, and empty piles.
        const auto split = static_cast<std::size_t>(random.range(0, 41));
        const std::vector<CardId> mine(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(split));
        const std::vector<CardId> theirs(cards.begin() + static_cast<std::ptrdiff_t>(split), cards.end());
        const int scope0 = random.range(0, 4), scope1 = random.range(0, 4), bluff0 = random.range(0, 6);
        CardMask a = 0, b = 0;
        for (const CardId c : mine) a |= cardBit(c);
        for (const CardId c : theirs) b |= cardBit(c);
        const EndGameCount count = countEndGame({mine, theirs, scope0, scope1, bluff0, 0}, TitleLanguage::Italian);
        EXPECT_EQ(pointDifference(a, b, scope0, scope1, bluff0, 0), count.puntiMaster - count.puntiOpponent) << game;
    }
}

// A position from the bot's side: its hand, the table, the piles.
struct Position {
    const char* name;
    std::vector<CardId> hand;
    std::vector<CardId> table;
    std::vector<CardId> ownPile;
    std::vector<CardId> otherPile;
    int otherHand = 3;
    bool falsetta = false;
};

void PrintTo(const Position& position, std::ostream* out) { *out << position.name; }

BotView viewFor(const Position& p) {
    BotView view;
    view.hand = p.hand;
    view.table = p.table;
    view.ownPile = p.ownPile;
    view.otherPileSeen = p.otherPile;
    view.otherHandSize = p.otherHand;
    view.deckSize = kCarteNelMazzo - static_cast<int>(p.hand.size() + p.table.size() + p.ownPile.size() +
                                                      p.otherPile.size()) - p.otherHand;
    view.falsettaMode = p.falsetta;
    return view;
}

// What the rules let the card take: each offered combination as its table
// cards, in any order.
std::set<std::vector<CardId>> offered(const std::vector<CardId>& table, CardId card) {
    std::set<std::vector<CardId>> sets;
    std::vector<int> values(table.size());
    std::ranges::transform(table, values.begin(), RitornaValoreCarta);
    // Every subset by position, filtered as the capture choice filters.
    const std::size_t n = table.size();
    bool single = false;
    for (const CardId t : table) single = single || RitornaValoreCarta(t) == RitornaValoreCarta(card);
    for (std::uint32_t mask = 1; mask < (1U << n); ++mask) {
        std::vector<CardId> taken;
        int sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (mask & (1U << i)) {
                taken.push_back(table[i]);
                sum += values[i];
            }
        }
        if (sum != RitornaValoreCarta(card) || (single && taken.size() != 1)) continue;
        std::ranges::sort(taken);
        sets.insert(taken);
    }
    return sets;
}

void expectLegal(const Position& p, const MossaBot& move) {
    ASSERT_NE(std::ranges::find(p.hand, move.carta), p.hand.end()) << "a card not in the hand";
    const auto captures = offered(p.table, move.carta);
    if (!move.presa) {
        EXPECT_TRUE(captures.empty()) << "laid a card that must capture";
        EXPECT_FALSE(move.falsetta) << "a falsetta claims table cards";
        return;
    }
    std::vector<CardId> taken = *move.presa;
    std::ranges::sort(taken);
    EXPECT_EQ(std::ranges::adjacent_find(taken), taken.end()) << "a table card taken twice";
    for (const CardId c : taken) EXPECT_NE(std::ranges::find(p.table, c), p.table.end()) << c << " is not on the table";
    if (move.falsetta) {
        ASSERT_TRUE(p.falsetta) << "a falsetta in the classic mode";
        EXPECT_FALSE(taken.empty());
        EXPECT_LE(sommaValori(taken), kMassimoClaim);
    } else {
        EXPECT_TRUE(captures.contains(taken)) << "a capture the rules do not offer";
    }
}

class StrongBotLegal : public ::testing::TestWithParam<Position> {};

TEST_P(StrongBotLegal, PlaysOnlyWhatTheRulesAllow) {
    const BotView view = viewFor(GetParam());
    for (std::uint64_t seed : {1U, 2U, 3U}) expectLegal(GetParam(), ChooseStrongMove(view, seed, {40}));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, StrongBotLegal,
    ::testing::Values(
        Position{"empty table", {3, 15, 27}, {}, {}, {}},
        Position{"a single equal card must be taken", {5, 12}, {15, 1, 4}, {}, {}},
        Position{"two equal cards to choose from", {25}, {5, 15, 11}, {}, {}},
        Position{"sums only", {7}, {12, 5, 24, 3}, {}, {}},
        Position{"the seven of coins on the table", {17, 2}, {7, 31}, {}, {}},
        Position{"nothing to take", {9, 10}, {1, 2}, {}, {}},
        Position{"the last card of the game", {8}, {3, 5, 21}, {1, 2, 4, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
                 {20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 7}, 0},
        Position{"a crowded table", {10, 20, 30}, {1, 2, 3, 4, 11, 12, 13, 21, 22, 31}, {}, {}},
        Position{"falsetta: covers a capture or claims", {6, 19}, {2, 13, 24, 7}, {}, {}, 3, true},
        Position{"falsetta: one table card", {9}, {7}, {}, {}, 3, true},
        Position{"falsetta: empty table", {9, 1}, {}, {}, {}, 3, true}));

// Positions from random deals, every legal state a game may reach.
TEST(StrongBot, PlaysLegallyFromRandomPositions) {
    engine::Random random(5);
    for (int i = 0; i < 150; ++i) {
        const std::vector<CardId> cards = MescolaMazzo(random);
        Position p{"random", {}, {}, {}, {}};
        const int hand = random.range(1, 4), table = random.range(0, 9), piles = random.range(0, 20);
        std::size_t next = 0;
        for (int k = 0; k < hand; ++k) p.hand.push_back(cards[next++]);
        for (int k = 0; k < table; ++k) p.table.push_back(cards[next++]);
        for (int k = 0; k < piles; ++k) (k % 2 ? p.ownPile : p.otherPile).push_back(cards[next++]);
        p.otherHand = hand;
        p.falsetta = i % 2 == 1;
        SCOPED_TRACE(i);
        expectLegal(p, ChooseStrongMove(viewFor(p), static_cast<std::uint64_t>(i), {20}));
    }
}

// A bot game in the falsetta mode, the bot at the profile's level: the
// local player lays a falsetta and the bot answers. `world` changes only
// what the bot cannot see: the local player's other card and the covered
// card it lays.
struct World {
    std::vector<CardId> localHand;
    CardId laid;
};

class StrongBotWorlds : public MatchTest {
protected:
// The bot's view as it thinks, and its answer, in a bot game of its own.
static std::pair<BotView, std::string> answerIn(TwoDeviceMatch& match, const World& world) {
    MatchPeer& master = match.addPeer("master", 5);
    storeBotLevel(master.device, BotLevel::Difficile);
    master.setup().IsScopaFalsetta = true;
    EXPECT_TRUE(match.seatBot(master));
    EXPECT_TRUE(match.startGame());
    prepara(master, world.localHand, {2, 13, 38}, {19, 29, 5});
    master.cs().sessione().send("ChangeTurn", net::RpcTarget::All, true);
    match.tick();
    master.table.falsetta->SwithchFalsetta();
    for (const CardId c : {world.laid, CardId{2}, CardId{13}}) master.cs().SelezionataCarta(c);
    master.table.falsetta->ConfirmBluff(true);
    match.tick();
    const BotView view = master.cs().ViewFor(BotSide::Opponent);
    EXPECT_TRUE(view.toAnswer.has_value());
    EXPECT_TRUE(match.runUntil([&] { return master.cs().CalledBluff == FalsettaPendente::Nessuna; }));
    // The strong bot answered: the profile's level was applied.
    EXPECT_EQ(master.device.statics<BotThinkingStats>().decisions, 1);
    return {view, master.table.ui->testoRisultatoBluff->text};
}
};

TEST_F(StrongBotWorlds, AnswersTheSameWhateverItCannotSee) {
    // The claim 2 + 3 is false with the 6 of cups and true with the 5 of
    // clubs: only the covered card tells, and the bot never sees it; nor
    // the local player's other card.
    TwoDeviceMatch second{folder.path() / "second"};
    const auto [firstView, firstAnswer] = answerIn(match, {{26, 9}, 26});
    const auto [secondView, secondAnswer] = answerIn(second, {{15, 24}, 15});
    EXPECT_EQ(firstView, secondView);
    // Trusted, the layer reads the same message whatever the claim was.
    const bool trustedFirst = firstAnswer == "L'avversario si è fidato";
    const bool trustedSecond = secondAnswer == "L'avversario si è fidato";
    EXPECT_EQ(trustedFirst, trustedSecond) << firstAnswer << " / " << secondAnswer;
}

// Its moves decide the same from views of two tables that differ in the
// other hand and the deck only.
TEST(StrongBot, MovesTheSameWhateverTheOtherHandAndTheDeck) {
    const auto fill = [](CardsManager& state, std::vector<CardId> localHand, bool deckReversed) {
        state.CarteOpponent = {7, 16, 33};
        state.CarteTavolo = {4, 13, 21, 35};
        state.VinteCarteMaster = {1, 11};
        state.VinteCarteOpponent = {8, 18, 28};
        state.LastPresa = CardsManager::kPresaOpponent;
        state.CarteMaster = std::move(localHand);
        for (CardId c = kPrimaCarta; c <= kUltimaCarta; ++c) {
            const auto in = [c](const std::vector<CardId>& v) { return std::ranges::find(v, c) != v.end(); };
            if (!in(state.CarteMaster) && !in(state.CarteOpponent) && !in(state.CarteTavolo) &&
                !in(state.VinteCarteMaster) && !in(state.VinteCarteOpponent)) {
                state.CarteMazzoRimanenti.push_back(c);
            }
        }
        if (deckReversed) std::ranges::reverse(state.CarteMazzoRimanenti);
    };
    CardsManager a;
    CardsManager b;
    fill(a, {2, 3, 40}, false);
    fill(b, {22, 23, 24}, true);
    for (const bool falsetta : {false, true}) {
        const BotView first = viewOf(a, BotSide::Opponent, {}, falsetta, std::nullopt);
        const BotView second = viewOf(b, BotSide::Opponent, {}, falsetta, std::nullopt);
        EXPECT_EQ(first, second);
        const MossaBot one = ChooseStrongMove(first, 9);
        const MossaBot two = ChooseStrongMove(second, 9);
        EXPECT_EQ(one.carta, two.carta);
        EXPECT_EQ(one.presa, two.presa);
        EXPECT_EQ(one.falsetta, two.falsetta);
    }
}

// The bot's search holds back no frame: with the device's worker busy the
// frames go on at the table, the bot's move waits for its search, and it
// comes once the search has run.
TEST_F(MatchTest, NoFrameWaitsForTheStrongBotsSearch) {
    // Seed 7 deals a game the local player leads.
    MatchPeer& master = match.addPeer("master", 7);
    storeBotLevel(master.device, BotLevel::Difficile);
    engine::backgroundWorker(master.device).framesFollowRealTime = true;
    ASSERT_TRUE(match.seatBot(master));
    ASSERT_TRUE(match.startGame());
    prepara(master, {1, 2, 3}, {14, 25}, {16, 27, 38});
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    engine::backgroundWorker(master.device).post([&] {
        std::unique_lock lock(mutex);
        opened.wait(lock, [&] { return open; });
    });
    master.cs().sessione().send("ChangeTurn", net::RpcTarget::All, false);
    // Well past the longest response delay: every frame ran, the bot has
    // not moved.
    const std::uint64_t framesBefore = master.device.time().frameCount;
    match.seconds(8.0);
    EXPECT_EQ(master.device.time().frameCount - framesBefore, static_cast<std::uint64_t>(frames(8.0)));
    EXPECT_EQ(master.stato().CarteOpponent.size(), 3U);
    {
        const std::lock_guard lock(mutex);
        open = true;
    }
    opened.notify_all();
    // The search runs in real time beside frames that cost next to nothing
    // here: give it real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (master.stato().CarteOpponent.size() == 3 && std::chrono::steady_clock::now() < deadline) {
        match.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(master.stato().CarteOpponent.size(), 2U);
    EXPECT_EQ(master.device.statics<BotThinkingStats>().decisions, 1);
}

}  // namespace
}  // namespace scopa::testing
