/*
 * Gives each disconnect cause a fixed text, as string literals that callers may keep and must not
 * free.
 */
#include "net/room_types.h"

namespace net {

const char* toString(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::ClientRequest: return "client request";
        case DisconnectCause::ConnectionLost: return "connection lost";
        case DisconnectCause::ServiceUnreachable: return "service unreachable";
        case DisconnectCause::ServerGoingAway: return "server going away";
    }
    // Reached only by a value outside the enum.
    return "?";
}

}  // namespace net
