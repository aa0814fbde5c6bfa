#pragma once

namespace scopa {

// The profile's player preferences (all strings). "NomeUtente" (the user
// name: not empty means logged in) and "NomeFittizio" (the nickname in
// rooms) are declared with their first readers, in scoring/ and online/.
inline constexpr const char* kNomeVisualeKey = "NomeVisuale";      // the display name
inline constexpr const char* kSalvaUnaVoltaKey = "SalvaUnaVolta";  // the user name made at the first social login
inline constexpr const char* kMyAvatarUrlKey = "MyAvatarUrl";      // the picture address; written, never read

// The statistic the game posts each game's points to.
inline constexpr const char* kTotalScoreStatistic = "total_score";

}  // namespace scopa
