#pragma once

namespace scopa {

// The player's choice of card art and table background, kept in the
// preferences: the deck index (0 to 11) and the background's. Read by the
// table's art and by the matchmaking event, written by the customisation
// panel.
inline constexpr const char* kMazzoSelezionatoKey = "MazzoSelezionato";
inline constexpr const char* kSfondoSelezionatoKey = "BGSelezionatoSelezionato";
inline constexpr int kMazzoPredefinito = 1;
inline constexpr int kSfondoPredefinito = 1;

}  // namespace scopa
