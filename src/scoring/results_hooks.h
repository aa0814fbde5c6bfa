#pragma once

#include <functional>

namespace scopa {

// What the results panel and the running total ask of the services that sit
// above the scoring layer: the leaderboard and the ads. Each service fills
// its entry when its manager starts and clears it when the manager goes, so
// that a headless device, which has neither, simply skips the call. Kept per
// device (device.statics<ResultsHooks>()).
struct ResultsHooks {
    // Posts one game's points (never a running total) to the leaderboard's
    // "total_score" statistic.
    std::function<void(int)> AddPoints;
    // Shows an interstitial if one is ready; empty while there is no ads
    // manager.
    std::function<void()> ShowInterstitial;
    // Seconds a panel opened together with an interstitial waits before it
    // shows its content. The ads manager owns the value.
    float delayAttivazione = 0.2f;
};

}  // namespace scopa
