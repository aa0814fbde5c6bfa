#pragma once

namespace scopa {

// The countdown the match controller runs down before it hands over the next
// turn. It lives here, beside the table hold, because holding and releasing
// the table must lengthen or end it together with the card waits and the
// darkening; the controller's end-of-move sequence reads it every frame.
// (The name drops the leading underscores the field is known by, which C++
// reserves.)
struct NextTurnWait {
    float sNextTurn = 0.0f;
};

}  // namespace scopa
