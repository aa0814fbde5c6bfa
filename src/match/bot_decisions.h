#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "rules/card_values.h"

namespace scopa {

// A whole number from minInclusive to maxInclusive, both ends included. The
// bot draws every number through one, so that a test can script its draws.
using EstrazioneBot = std::function<int(int minInclusive, int maxInclusive)>;

// The move the bot sends for its side: the played card, the capture or the
// claim (none for a card laid on the table), and whether it lays it covered.
struct MossaBot {
    CardId carta = 0;
    std::optional<std::vector<CardId>> presa;
    bool falsetta = false;
};

// The bot's move for its hand on this table (GiocaTurnoIA). In the falsetta
// mode it may claim a set of table cards worth 10 or less whatever it plays,
// and may cover a genuine capture. When it can capture, it keeps its best
// option only on a skill roll: `percentualeSuccesso` at most the draw from 0
// to 99 swaps it for an option drawn from all of them. The hand must not be
// empty.
MossaBot ScegliMossaBot(std::span<const CardId> mano, std::span<const CardId> tavolo, bool modalitaFalsetta,
                        float percentualeSuccesso, const EstrazioneBot& estrai);

// Whether the bot trusts the local player's falsetta, given its draw from 0 to
// 100 (SetIaVediCarte). It trusts about half the time but never a fourth time
// in a row of trusts: `IAFidato` counts them and a forced challenge restarts
// it; a challenge by chance leaves it as it is.
bool BotSiFida(int& IAFidato, int estratto);

}  // namespace scopa
