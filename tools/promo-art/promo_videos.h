#pragma once

#include "mp4-encoder/mp4_encoder.h"
#include "promo-art/promoted_apps.h"

namespace promo_art {

// A promotional video of `app`, `seconds` long at 640 x 360 and 25 frames a
// second, with its jingle: the cards deal themselves in, the name and the
// tagline appear, and the button beats to the end.
mp4_encoder::VideoPlan promoVideo(const PromotedApp& app, double seconds, bool indexFirst);

}  // namespace promo_art
