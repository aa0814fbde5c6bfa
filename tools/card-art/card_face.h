#pragma once

#include "engine/image.h"

namespace card_art {

// The face of deck `deck` for file index 0 to 39: the suit by file index
// div 10 (coins, clubs, cups, swords), the value by file index mod 10.
engine::Image paintFace(int deck, int fileIndex);

}  // namespace card_art
