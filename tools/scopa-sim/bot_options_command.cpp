/*
 * Answers one query about the bot: given its hand and the table, which captures it weighs and
 * which it picks. The flags are parsed and cross-checked before the options are built, so the
 * output loop only sees distinct cards from 1 to 40. Choosing and scoring happen in the match
 * code; here the result is only turned into text. The command record at the end ties the name,
 * help, flags and function together for main.
 */
#include <array>

#include "card_lists.h"
#include "command.h"
#include "match/capture_options.h"

namespace scopa::sim {
namespace {

constexpr std::array kFlags = {
    FlagSpec{"--hand", FlagKind::Value, Presence::Required},
    FlagSpec{"--table", FlagKind::Value, Presence::Required},
};

constexpr std::string_view kHelp =
    "usage: scopa-sim bot-options --hand C,... --table C,...\n"
    "\n"
    "Prints the captures the bot weighs for a hand, in the order it weighs\n"
    "them (hand order, then each card's captures), one per line as\n"
    "'hand-card: c+c+... score' with the taken table cards as CardIds, then\n"
    "'best N' with the 0-based index of the option it picks on skill (the last\n"
    "of the highest score). Prints the single line 'none' when the hand\n"
    "captures nothing.\n"
    "\n"
    "  --hand C,...   CardIds (1 to 40) in the bot's hand, in hand order\n"
    "  --table C,...  CardIds on the table, in table order; \"\" for none\n";

int run(const Arguments& arguments, std::ostream& out) {
    const std::vector<CardId> hand = parseCardList(arguments, "--hand");
    const std::vector<CardId> table = parseCardList(arguments, "--table");
    // parseCardList accepts an empty list, which is right for a bare table but leaves a hand
    // nothing to play.
    if (hand.empty()) throw UsageError("--hand: give at least one card");
    requireDisjoint({{"--hand", hand}, {"--table", table}});

    const OpzioniPresa options = OpzioniDiPresa(hand, table);
    const std::optional<std::size_t> best = MigliorOpzione(options);
    // No best option means no option at all, which is a valid answer, so the status is still 0.
    if (!best) {
        out << "none\n";
        return 0;
    }
    for (std::size_t i = 0; i < options.size(); ++i) {
        // carteMano, combinazioni and punteggi run in parallel: index i names one option in all
        // three, and it is also the number that 'best' prints.
        out << options.carteMano[i] << ": ";
        const auto& taken = options.combinazioni[i];
        for (std::size_t k = 0; k < taken.size(); ++k) out << (k ? "+" : "") << taken[k];
        out << ' ' << options.punteggi[i] << '\n';
    }
    out << "best " << *best << '\n';
    return 0;
}

}  // namespace

const Command& botOptionsCommand() {
    static constexpr Command kCommand{"bot-options", "the captures the bot weighs for a hand, and its pick", kHelp,
                                      kFlags, run};
    return kCommand;
}

}  // namespace scopa::sim
