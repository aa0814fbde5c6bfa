#pragma once

namespace scopa {

class CustomScripts;

// What the match controller needs from the turn clock. The clock lives in the
// online layer, which sits above the match, so the controller reaches it only
// through this interface; the clock registers itself in MatchPorts while it is
// enabled.
class TurnClockPort {
public:
    // Starts the clock of the player whose turn begins: the local player's
    // when `Mio`, the opponent's otherwise.
    virtual void StartCronometro(bool Mio) = 0;
    virtual void StopCronometro() = 0;
    // This device has sent a move or a deal and awaits the answer.
    virtual void StartConteggioControllo() = 0;
    // The awaited answer has been handled.
    virtual void ConfirmRitornoControllo() = 0;
    // The local player acted by hand, or a new game starts: the count of
    // moves forced in a row (MosseAuto) goes back to 0.
    virtual void ResetMosseAuto() = 0;
    // The local player's controller (mioSegnalatore), so that taps, forced
    // moves and rematch requests reach it without a scene search.
    virtual void SetSegnalatore(CustomScripts* controller) = 0;

protected:
    ~TurnClockPort() = default;
};

// The way out of a match that has gone wrong.
class RoomExitPort {
public:
    // Stores the reason (connection lost or match error) and leaves the room.
    virtual void DisconnessoPerNonRitorno() = 0;

protected:
    ~RoomExitPort() = default;
};

// Per device (device.statics<MatchPorts>()). Either may be empty: a headless
// table without a turn clock or room manager still plays, and every call
// through a port checks for null first.
struct MatchPorts {
    TurnClockPort* turnClock = nullptr;
    RoomExitPort* roomExit = nullptr;
};

}  // namespace scopa
