#pragma once

#include "engine/random.h"
#include "engine/space/math.h"

namespace scopa {

// The card orientations used on the table, as Euler angles in degrees
// (x, y, z). Face up lies flat with the picture towards the camera; face
// down is the same card turned over.
inline constexpr engine::Vector3 FacciaSopraMani{90.0f, 0.0f, 0.0f};
inline constexpr engine::Vector3 FacciaSotto{270.0f, 180.0f, 0.0f};
// Turned a quarter so that a captured pile reads as a pile, not a hand.
inline constexpr engine::Vector3 FacciaSottoWin{270.0f, 180.0f, 90.0f};
inline constexpr engine::Vector3 FacciaTavoloAnimazioneDritta{90.0f, 0.0f, 0.0f};

// Face up with a slight tilt whose sign is drawn anew on every call, with
// even odds, so that the table cards do not lie in a rigid grid.
engine::Vector3 FacciaSopraTavolo(engine::Random& random);

// One end of the rocking of a candidate card: tilted forward or back by 10
// degrees about the card's own axis.
engine::Vector3 FacciaTavoloAnimazione(bool avanti);

}  // namespace scopa
