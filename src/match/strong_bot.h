#pragma once

#include <cstdint>

#include "match/bot_decisions.h"
#include "match/bot_view.h"

namespace scopa {

// How much the strong bot searches per decision: the number of sampled
// worlds. A fixed amount of work, never a time limit, so that a seed gives
// the same choice on any machine and at any load.
struct StrongBotBudget {
    int worlds = 600;
};

// The strong bot ("difficile"). It decides by determinised search: it
// samples many worlds consistent with its view, the unseen cards dealt at
// random to the other hand, the deck and the covered cards it never saw,
// and plays each candidate out to the end of the game in every world with
// the playout policy, scoring the finished game as the results panel does.
// The candidate with the best mean point difference is chosen.
//
// In the falsetta mode it covers its captures (a challenge of a true claim
// only pays it), and weighs laying a false claim: kept, its cards are won;
// caught, its card lies on the table and the other side wins a point per
// card involved. How often the other side turns cards over is learnt from
// what it has done (`BotView::falsette`).
//
// Every draw comes from `seed`; the view holds nothing hidden, so the
// hidden cards cannot change the choice. The hand must not be empty.
MossaBot ChooseStrongMove(const BotView& view, std::uint64_t seed, const StrongBotBudget& budget = {});

// Whether the strong bot trusts the falsetta waiting for its answer
// (`view.toAnswer`): how likely the claim is true follows from the cards it
// has not seen that could make it true and how often the other side's
// turned-over falsette were false; trusting and turning over are then
// played out over sampled worlds like a move.
bool ChooseStrongTrust(const BotView& view, std::uint64_t seed, const StrongBotBudget& budget = {});

}  // namespace scopa
