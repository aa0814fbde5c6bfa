#pragma once

#include <span>
#include <string>
#include <vector>

#include "card-art/canvas.h"

namespace promo_art {

// One of the studio's other games, as its house ads and promotional videos
// show it.
struct PromotedApp {
    const char* key;      // file names: banner-<key>-WxH.png, <key>.mp4
    const char* name;     // shown under a sponsor video
    const char* tagline;  // Italian, like the game's texts
    card_art::Rgb dark;
    card_art::Rgb light;
    // Three faces of the first built-in deck (file indices 0 to 39).
    int cards[3];
    const char* androidStore;
    const char* otherStore;
    // "ITA": offered on Italian devices only.
    const char* language;
    // The notes of its jingle, in hertz (0 is a rest).
    std::vector<double> jingle;
};

std::span<const PromotedApp> promotedApps();
const PromotedApp& promotedApp(const char* key);

}  // namespace promo_art
