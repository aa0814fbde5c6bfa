#pragma once

namespace engine {
class Device;
}

namespace scopa {

// The ads on a device that draws: a canvas of their own over every scene's,
// kept across scene loads, that shows the banner at the bottom of the
// screen, and the interstitials and rewarded videos as dialogs over
// everything; and the game's ads package (HouseAdsPackage) behind them.
// Made once per device; headless devices get neither, so their ads manager
// has no package and shows nothing.
void installAds(engine::Device& device);

// The height the banner takes at the bottom of the screen, in reference
// units: the widest banner's, and the strip the main page leaves it.
inline constexpr float kBannerStrip = 96.0f;

}  // namespace scopa
