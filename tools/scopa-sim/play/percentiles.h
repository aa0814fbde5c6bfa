#pragma once

#include <vector>

namespace scopa::sim {

struct Percentiles {
    double p50 = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

// Nearest-rank percentiles; all zero for no samples.
Percentiles percentiles(std::vector<double> samples);

}  // namespace scopa::sim
