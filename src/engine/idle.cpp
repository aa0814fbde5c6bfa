#include "engine/idle.h"

#include <algorithm>
#include <cmath>

namespace engine {

int framesBefore(double now, double wake, double frameStep, int limit) {
    constexpr double kMargin = 1e-9;
    int frames = 0;
    for (double t = now + frameStep; frames < limit && t < wake - kMargin; t += frameStep) ++frames;
    return frames;
}

double countUpReachesAt(double now, float count, float mark, double frameStep, int timesPerFrame) {
    const double step = static_cast<float>(frameStep);  // what each addition adds
    if (!(step > 0.0) || timesPerFrame < 1) return kNoWork;
    if (count >= mark) return kNextFrame;
    // Each float addition is off by at most half an ulp of its result, which
    // is at most 2^-24 of the largest magnitude the count passes through.
    const double perFrame = step * timesPerFrame;
    const double largest =
        std::max(std::abs(static_cast<double>(count)), std::abs(static_cast<double>(mark))) + perFrame;
    const double mostPerFrame = perFrame + timesPerFrame * largest * 0x1p-24;
    // After k frames the count is at most count + k * mostPerFrame, so it is
    // surely still short of the mark for every k below this. The slack of
    // that bound is far larger than the rounding of the division.
    const double shortFrames = (static_cast<double>(mark) - count) / mostPerFrame;
    return now + std::ceil(shortFrames) * frameStep;
}

double countDownReachesAt(double now, float count, float mark, double frameStep, int timesPerFrame) {
    // Rounding to nearest is symmetric: taking off from x rounds as adding to -x.
    return countUpReachesAt(now, -count, -mark, frameStep, timesPerFrame);
}

float countUp(float count, int frames, double frameStep) {
    const auto step = static_cast<float>(frameStep);
    for (int i = 0; i < frames; ++i) count += step;
    return count;
}

float countDown(float count, int frames, double frameStep) {
    const auto step = static_cast<float>(frameStep);
    for (int i = 0; i < frames; ++i) count -= step;
    return count;
}

}  // namespace engine
