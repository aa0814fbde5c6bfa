/*
 * Judges whether the two devices of a finished game ended in agreement, counts how its falsette
 * went and reduces games to one comparable hash. findDesyncs checks each side's cards alone, then
 * lines the two sides up as mirror images, and every check appends its own line to a shared list
 * of faults, so one bad game can yield several. countFalsette works from a move log alone,
 * inferring what the log does not state. addToDigest feeds both sides into a running hash through
 * the fold overloads, where the order of the values matters as much as the values.
 */
#include "game_record.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace scopa::sim {
namespace {

// A record with two cards reads, for example, "kind 2 mine turn 5 cards 3,14"; the word falsetta
// appears only for a bluff.
std::string describe(const ConstantMoves& move) {
    std::ostringstream out;
    out << "kind " << static_cast<int>(move.idMossa) << (move.IsMyMove ? " mine" : " theirs")
        << (move.isbluff ? " falsetta" : "") << " turn " << move.turno << " cards ";
    for (std::size_t i = 0; i < move.ListaCarte.size(); ++i) out << (i ? "," : "") << move.ListaCarte[i];
    return out.str();
}

std::string describe(const std::vector<CardId>& cards) {
    std::ostringstream out;
    out << '[';
    for (std::size_t i = 0; i < cards.size(); ++i) out << (i ? "," : "") << cards[i];
    out << ']';
    return out.str();
}

// The order of the cards counts too: two piles with the same cards won in a different sequence are
// a fault.
void expectSame(std::vector<std::string>& faults, const std::string& what, const std::vector<CardId>& onMaster,
                const std::vector<CardId>& onGuest) {
    if (onMaster != onGuest) faults.push_back(what + ": master " + describe(onMaster) + ", guest " + describe(onGuest));
}

void expectSame(std::vector<std::string>& faults, const std::string& what, int onMaster, int onGuest) {
    if (onMaster != onGuest)
        faults.push_back(what + ": master " + std::to_string(onMaster) + ", guest " + std::to_string(onGuest));
}

void expectEmpty(std::vector<std::string>& faults, const std::string& what, const std::vector<CardId>& cards) {
    if (!cards.empty()) faults.push_back(what + " not empty at the end: " + describe(cards));
}

// Needs nothing from the other device, so it also serves a game against the bot.
void checkEndState(std::vector<std::string>& faults, const std::string& side, const SideRecord& record) {
    expectEmpty(faults, side + " CarteMaster", record.CarteMaster);
    expectEmpty(faults, side + " CarteOpponent", record.CarteOpponent);
    expectEmpty(faults, side + " CarteTavolo", record.CarteTavolo);
    expectEmpty(faults, side + " CarteMazzoRimanenti", record.CarteMazzoRimanenti);

    // Indexed by the card's own number, hence one slot more than the deck has cards.
    std::array<int, kCarteNelMazzo + 1> seen{};
    for (const auto* pile : {&record.VinteCarteMaster, &record.VinteCarteOpponent}) {
        for (CardId card : *pile) {
            // A number that names no card must not reach the array, where it could index outside
            // it.
            if (isCardId(card)) ++seen[static_cast<std::size_t>(card)];
            else faults.push_back(side + " pile holds " + std::to_string(card) + ", which names no card");
        }
    }
    // Catches lost and doubled cards alike: if card 7 lies in both piles in place of card 9, this
    // reports 7 held 2 times and 9 held 0 times.
    for (CardId card = kPrimaCarta; card <= kUltimaCarta; ++card) {
        const int count = seen[static_cast<std::size_t>(card)];
        if (count != 1) faults.push_back(side + " piles hold card " + std::to_string(card) + " " +
                                         std::to_string(count) + " times");
    }
}

void checkMirror(std::vector<std::string>& faults, const GameRecord& game) {
    const SideRecord& m = game.master;
    const SideRecord& g = game.guest;
    if (m.room != g.room) faults.push_back("the devices played in different rooms: " + m.room + " and " + g.room);
    // The fields are compared crosswise because each device calls its own player Master: what the
    // master device keeps under Master, the guest device keeps under Opponent.
    expectSame(faults, "master's pile", m.VinteCarteMaster, g.VinteCarteOpponent);
    expectSame(faults, "guest's pile", m.VinteCarteOpponent, g.VinteCarteMaster);
    expectSame(faults, "master's scope", m.ScopeMaster, g.ScopeOpponent);
    expectSame(faults, "guest's scope", m.ScopeOpponent, g.ScopeMaster);
    expectSame(faults, "master's falsetta points", m.PuntiBluffMaster, g.PuntiBluffOpponent);
    expectSame(faults, "guest's falsetta points", m.PuntiBluffOpponent, g.PuntiBluffMaster);
    expectSame(faults, "master's total", m.count.puntiMaster, g.count.puntiOpponent);
    expectSame(faults, "guest's total", m.count.puntiOpponent, g.count.puntiMaster);

    // Logs of unequal length are not compared record by record: the shared index would run past
    // the end of the shorter one.
    if (m.moves.size() != g.moves.size()) {
        faults.push_back("move logs differ in length: master " + std::to_string(m.moves.size()) + ", guest " +
                         std::to_string(g.moves.size()));
        return;
    }
    for (std::size_t i = 0; i < m.moves.size(); ++i) {
        const ConstantMoves& a = m.moves[i];
        const ConstantMoves& b = g.moves[i];
        // Everything must match except IsMyMove, which must differ, since a move is "mine" on
        // exactly one of the two devices.
        const bool mirrored = a.idMossa == b.idMossa && a.isbluff == b.isbluff && a.turno == b.turno &&
                              a.ListaCarte == b.ListaCarte && a.IsMyMove != b.IsMyMove;
        if (!mirrored) {
            // The first difference ends the comparison, as one extra or missing record would make
            // those after it differ too.
            faults.push_back("move " + std::to_string(i) + " differs: master " + describe(a) + "; guest " + describe(b));
            return;
        }
    }
}

// Takes the value as eight bytes, lowest first, so the result does not depend on the machine's
// byte order. Narrower numbers are widened with their sign: -1 goes in as eight bytes of 0xff. The
// multiplication wraps at 64 bits by design of the hash.
void fold(std::uint64_t& digest, std::int64_t value) {
    for (int byte = 0; byte < 8; ++byte) {
        digest ^= static_cast<std::uint64_t>(value >> (8 * byte)) & 0xffu;
        digest *= 0x100000001b3ull;
    }
}

void fold(std::uint64_t& digest, const std::vector<CardId>& cards) {
    // The size goes in first so that the boundary between neighbouring lists counts: {1},{2,3}
    // folds as 1,1,2,2,3 but {1,2},{3} as 2,1,2,1,3.
    fold(digest, static_cast<std::int64_t>(cards.size()));
    for (CardId card : cards) fold(digest, card);
}

// The room's name and the hand, table and deck lists stay out, so a difference in those alone
// leaves the digest as it was.
void fold(std::uint64_t& digest, const SideRecord& side) {
    fold(digest, side.VinteCarteMaster);
    fold(digest, side.VinteCarteOpponent);
    for (int counter : {side.ScopeMaster, side.ScopeOpponent, side.PuntiBluffMaster, side.PuntiBluffOpponent,
                        side.count.puntiMaster, side.count.puntiOpponent})
        fold(digest, counter);
    fold(digest, static_cast<std::int64_t>(side.moves.size()));
    for (const ConstantMoves& move : side.moves) {
        fold(digest, static_cast<int>(move.idMossa));
        // Two flags share one number: a bluff of one's own gives 3, the other player's bluff gives
        // 2.
        fold(digest, (move.IsMyMove ? 1 : 0) | (move.isbluff ? 2 : 0));
        fold(digest, move.turno);
        fold(digest, move.ListaCarte);
    }
}

}  // namespace

FalsetteCount& FalsetteCount::operator+=(const FalsetteCount& other) {
    laid += other.laid;
    trusted += other.trusted;
    caught += other.caught;
    upheld += other.upheld;
    return *this;
}

// A falsetta counts once, when it is laid; the confirmation that settles it adds no play.
bool isPlay(const ConstantMoves& move) {
    return move.idMossa == idMossa::MettiSulTavolo || move.idMossa == idMossa::MettiNelMazzo ||
           move.idMossa == idMossa::MostraCarte;
}

// Expects the log of one whole game: cut short, it could lack the later record that marks a
// falsetta as caught.
FalsetteCount countFalsette(const std::vector<ConstantMoves>& moves) {
    FalsetteCount count;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const ConstantMoves& move = moves[i];
        if (move.idMossa == idMossa::MettiNelMazzo && move.isbluff) ++count.laid;
        if (move.idMossa == idMossa::ConfermaPositiva) ++count.upheld;
        // Without a card in the record there is nothing to follow through the log, so it is
        // counted neither as trusted nor as caught.
        if (move.idMossa != idMossa::ConfermaNegativa || move.ListaCarte.empty()) continue;
        // Trusted and caught falsette are logged alike. A caught one sends its
        // card back to the table, so a later record names that card again
        // (a capture or the final sweep); a trusted one stays in its pile.
        const CardId played = move.ListaCarte.front();
        // The search starts one past this record, which names the card itself. With card 12 in
        // record 5, a 12 in record 9 means caught; no later 12 means trusted, as it does when
        // record 5 is the last.
        const bool seenAgain = std::any_of(moves.begin() + static_cast<std::ptrdiff_t>(i) + 1, moves.end(),
                                           [played](const ConstantMoves& later) {
                                               return std::ranges::find(later.ListaCarte, played) !=
                                                      later.ListaCarte.end();
                                           });
        ++(seenAgain ? count.caught : count.trusted);
    }
    return count;
}

std::vector<std::string> findDesyncs(const GameRecord& game) {
    std::vector<std::string> faults;
    checkEndState(faults, "master", game.master);
    if (!game.againstBot) {
        checkEndState(faults, "guest", game.guest);
        checkMirror(faults, game);
    }
    return faults;
}

// The caller carries the digest from game to game, starting at kDigestStart; the same games added
// in another order give another value.
void addToDigest(std::uint64_t& digest, const GameRecord& game) {
    fold(digest, game.first == Seat::Master ? 0 : 1);
    fold(digest, game.master);
    fold(digest, game.guest);
}

}  // namespace scopa::sim
