/*
 * Scores one finished game from two lists of captured cards and prints the result as plain text.
 * The lists are parsed and checked for overlap, put together with the optional scope and bluff
 * counts, and passed to countEndGame in a single call. The rest prints its answer, one row per
 * line, followed by the title and the points to add.
 */
#include <array>

#include "card_lists.h"
#include "command.h"
#include "scoring/end_game_count.h"

namespace scopa::sim {
namespace {

// Both piles are required so that an empty one has to be stated as "" and cannot be a forgotten
// flag.
constexpr std::array kFlags = {
    FlagSpec{"--master", FlagKind::Value, Presence::Required},
    FlagSpec{"--opponent", FlagKind::Value, Presence::Required},
    FlagSpec{"--scope-master", FlagKind::Value, Presence::Optional},
    FlagSpec{"--scope-opponent", FlagKind::Value, Presence::Optional},
    FlagSpec{"--bluff-master", FlagKind::Value, Presence::Optional},
    FlagSpec{"--bluff-opponent", FlagKind::Value, Presence::Optional},
    FlagSpec{"--english", FlagKind::Switch, Presence::Optional},
};

// Far above any real game, low enough that the total times 100 fits an int.
constexpr int kMostCounted = 1000;

constexpr std::string_view kHelp =
    "usage: scopa-sim score --master C,... --opponent C,... [--scope-master N]\n"
    "                       [--scope-opponent N] [--bluff-master N] [--bluff-opponent N]\n"
    "                       [--english]\n"
    "\n"
    "Scores a finished game from the local player's point of view. Prints the\n"
    "rows 'coins', 'primiera', 'settebello', 'cards', 'scope' and 'total',\n"
    "each followed by the local and the opponent's column, then 'title' and\n"
    "the outcome title, then 'add' and the points added to the running total.\n"
    "\n"
    "  --master C,...      CardIds captured by the local player; \"\" for none\n"
    "  --opponent C,...    CardIds captured by the opponent; \"\" for none\n"
    "  --scope-master N    scope of the local player (default 0)\n"
    "  --scope-opponent N  scope of the opponent (default 0)\n"
    "  --bluff-master N    falsetta points of the local player (default 0)\n"
    "  --bluff-opponent N  falsetta points of the opponent (default 0)\n"
    "  --english           the title in English (the app language set to English)\n";

// Indexed by ScoreRow.
constexpr std::array<std::string_view, kScoreRows> kRowNames = {"coins", "primiera", "settebello",
                                                                "cards", "scope", "total"};

int run(const Arguments& arguments, std::ostream& out) {
    const std::vector<CardId> master = parseCardList(arguments, "--master");
    const std::vector<CardId> opponent = parseCardList(arguments, "--opponent");
    // Checked before counting, since a card can be captured by one side only; the flag names go
    // along with the lists.
    requireDisjoint({{"--master", master}, {"--opponent", opponent}});

    // A count that is not given is 0, and each is limited to 0 to 1000 by kMostCounted.
    const EndGameInput input{
        .VinteCarteMaster = master,
        .VinteCarteOpponent = opponent,
        .ScopeMaster = arguments.integer("--scope-master", 0, 0, kMostCounted),
        .ScopeOpponent = arguments.integer("--scope-opponent", 0, 0, kMostCounted),
        .PuntiBluffMaster = arguments.integer("--bluff-master", 0, 0, kMostCounted),
        .PuntiBluffOpponent = arguments.integer("--bluff-opponent", 0, 0, kMostCounted),
    };
    // Affects only the title; the row names below are the same in both languages.
    const TitleLanguage language = arguments.has("--english") ? TitleLanguage::English : TitleLanguage::Italian;
    const EndGameCount count = countEndGame(input, language);

    for (std::size_t row = 0; row < kRowNames.size(); ++row) {
        // Names and points share the index, so row 1 prints "primiera", then the local player's
        // and the opponent's points. Changing the order of kRowNames alone would put names on the
        // wrong figures.
        out << kRowNames[row] << ' ' << count.MasterPoints[row] << ' ' << count.OpponentPoints[row] << '\n';
    }
    out << "title " << count.title << '\n';
    out << "add " << count.pointsToAdd << '\n';
    // Any outcome of the game gives status 0, a lost one too.
    return 0;
}

}  // namespace

const Command& scoreCommand() {
    // Static, because the caller receives a reference to it.
    static constexpr Command kCommand{"score", "the end-of-game count of two capture piles", kHelp, kFlags, run};
    return kCommand;
}

}  // namespace scopa::sim
