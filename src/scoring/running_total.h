#pragma once

#include "engine/component.h"

namespace engine {
class Device;
}

namespace scopa {

// The running total of points, kept in CardsManager's per-device statics
// (TotalScore) and stored under the preference "TotalScore".
inline constexpr const char* kTotalScoreKey = "TotalScore";
// Points count only for a player with a user name: without one there is no
// leaderboard account to post them to.
inline constexpr const char* kNomeUtenteKey = "NomeUtente";

// Reads the stored total (0 when none) into TotalScore.
void LoadScore(engine::Device& device);

// Adds `toAdd` to the leaderboard and to the running total, and stores the
// total, but only when the preference "NomeUtente" holds a non-empty user
// name. The nickname "NomeFittizio" does not count: a player who never
// logged in gets neither a game's points nor the opponent-disconnected
// award.
void AddScore(engine::Device& device, int toAdd);

// Loads the running total when the table starts. It sits beside the table
// state (CardsManager) on the same object, since the table state itself
// lives below the scoring layer.
class RunningTotalLoader : public engine::Component {
public:
    void Start() override;
};

}  // namespace scopa
