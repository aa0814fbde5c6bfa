#pragma once

namespace scopa {

// A falsetta claim may name any table cards worth this much or less, for the
// player who lays it and for the bot alike.
inline constexpr int kMassimoClaim = 10;

}  // namespace scopa
