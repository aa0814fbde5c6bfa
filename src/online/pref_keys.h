#pragma once

namespace scopa {

// The player's nickname: the room-service user id (upper-cased), the name
// the opponent sees, and the code a friend types to find this player.
inline constexpr const char* kNomeFittizioKey = "NomeFittizio";
// 1: the start screen begins a new random match as soon as it opens.
inline constexpr const char* kAutoRestartKey = "AutoRestart";

}  // namespace scopa
