#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/card_values.h"
#include "rules/constant_moves.h"
#include "scoring/end_game_count.h"

namespace scopa::sim {

// What one device held when its game ended, from its own point of view
// ("Master" is that device's player), and the result it counted.
struct SideRecord {
    std::vector<CardId> VinteCarteMaster;
    std::vector<CardId> VinteCarteOpponent;
    int ScopeMaster = 0;
    int ScopeOpponent = 0;
    int PuntiBluffMaster = 0;
    int PuntiBluffOpponent = 0;
    std::vector<CardId> CarteMaster;
    std::vector<CardId> CarteOpponent;
    std::vector<CardId> CarteTavolo;
    std::vector<CardId> CarteMazzoRimanenti;
    // The records of this game only.
    std::vector<ConstantMoves> moves;
    EndGameCount count;
    // The room the device played in: both devices of a game share it.
    std::string room;
};

enum class Seat { Master, Guest };

struct GameRecord {
    SideRecord master;
    SideRecord guest;
    Seat first = Seat::Master;
    // The guest side is the bot, counted on the master's one device: both
    // sides then share one table state, and mirroring means nothing.
    bool againstBot = false;
};

// How the falsette of a game went. Laid ones are either trusted, or
// challenged and then caught (the claim was false) or upheld (true).
struct FalsetteCount {
    int laid = 0;
    int trusted = 0;
    int caught = 0;
    int upheld = 0;

    FalsetteCount& operator+=(const FalsetteCount& other);
};

// Read from a device's move log of one game.
FalsetteCount countFalsette(const std::vector<ConstantMoves>& moves);

// A card played; the end-of-game sweep and a falsetta's decision are
// records, not plays.
bool isPlay(const ConstantMoves& move);

// Every way the two devices' ends of one game disagree with each other or
// with the rules' invariants, one readable line each; empty when all holds.
std::vector<std::string> findDesyncs(const GameRecord& game);

// Folds a game into a running 64-bit FNV-1a hash, so that a seed's whole run
// reduces to one comparable value.
void addToDigest(std::uint64_t& digest, const GameRecord& game);

inline constexpr std::uint64_t kDigestStart = 0xcbf29ce484222325ull;

}  // namespace scopa::sim
