/*
 * Sorts its own copy of the samples and picks values out of it, never interpolating.
 */
#include "play/percentiles.h"

#include <algorithm>
#include <cmath>

namespace scopa::sim {

Percentiles percentiles(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    const auto rank = [&samples](double fraction) {
        // Five samples at 0.50 give ceil(2.5) - 1 = 2, the third smallest.
        const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size()))) - 1;
        return samples[std::min(index, samples.size() - 1)];
    };
    return Percentiles{rank(0.50), rank(0.99), samples.back()};
}

}  // namespace scopa::sim
