#pragma once

#include "engine/image.h"

namespace card_art {

// The back of deck `deck`: its pattern in its own colours within a margin
// of plain paper, and a medallion in the middle.
engine::Image paintBack(int deck);

}  // namespace card_art
