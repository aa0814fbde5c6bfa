#pragma once

#include "engine/image.h"

namespace card_art {

// Background `index` (0 to 3): the backdrop behind the table and the felt.
engine::Image paintBackdrop(int index);
engine::Image paintFelt(int index);

}  // namespace card_art
