#pragma once

#include <string>

namespace scopa {

// The match-setup flags that survive scene loads: the room manager and the
// menus write them, the match controller and the results panel read them, so
// they sit here, below all of those. They live per device
// (device.statics<MatchSetup>()) so that the two devices of a test or a
// simulation each have their own.
struct MatchSetup {
    // The mode of the next or current match: falsetta when true.
    bool IsScopaFalsetta = true;
    // The current match is against the bot.
    bool IsFakeMatch = false;
    // Ready announcements of the start handshake.
    bool isMasterReady = false;
    bool IsClientReady = false;
    // The friend code typed by the player, upper-cased.
    std::string PlayWithFriendRoom;
    // 0 random opponent, 1 friend match as host, 2 friend match as guest.
    int PlayFriendState = 0;
    // The name shown for the bot opponent.
    std::string PublicRandomPlayerName;
};

}  // namespace scopa
