#pragma once

#include "engine/image.h"
#include "promo-art/promoted_apps.h"

namespace promo_art {

// The banner of `app` at `width` x `height` pixels: a card or two, the
// game's name, its tagline where there is room, and a button.
engine::Image paintBanner(const PromotedApp& app, int width, int height);
// The full-screen interstitial of `app`.
engine::Image paintInterstitial(const PromotedApp& app, int width, int height);

}  // namespace promo_art
