#pragma once

#include <chrono>
#include <deque>
#include <vector>

namespace engine {
class Device;
}

namespace scopa::sim {

// Times, on one device, each of its moves' trip through the service: from
// its "MasterCalledMove" leaving to the "RiceviMossa" that brings the move
// back, in wall-clock milliseconds. A device has at most one move of its
// own under way, and the moves of the other player arrive only while none
// is, so a queue of send times pairs them up.
class EchoTimer {
public:
    void attach(engine::Device& device);
    const std::vector<double>& samplesMs() const { return samples_; }

private:
    std::deque<std::chrono::steady_clock::time_point> sent_;
    std::vector<double> samples_;
};

}  // namespace scopa::sim
