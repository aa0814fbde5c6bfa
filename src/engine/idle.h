#pragma once

#include <limits>

namespace engine {

// A headless run on a fixed step need not run the frames in which nothing
// would happen: it asks the device when it next has work (Device::idleUntil)
// and skips the frames before that time (Device::skipFrames). Each part of a
// device answers with a time on the device's clock: the frames that end
// before it would find nothing for that part to do but change what is drawn.
// A window never skips a frame, so none of this touches real-time play.

// The part has work on the very next frame. Always a safe answer.
inline constexpr double kNextFrame = -std::numeric_limits<double>::infinity();
// The part has nothing to do until other code changes its state.
inline constexpr double kNoWork = std::numeric_limits<double>::infinity();

// How many of the coming frames of `frameStep`, their times summed from `now`
// as a device sums them, end before `wake` (at most `limit`): the frames a
// run may skip. One ending within a hair of the wake is left to run, so that
// rounding never skips the frame that has the work.
int framesBefore(double now, double wake, double frameStep, int limit);

// Counts kept frame by frame, the way Update code and countdown waits keep
// them: each frame adds (or takes off) that frame's deltaTime as a float.
// Float additions round, so a count reaches its mark on a frame that only
// running the additions can tell; these bounds allow for that rounding.

// A count that gains `frameStep` each frame stays below `mark` on every
// frame that ends before the returned time; `now` is the device's time. A
// count that several counters share gains it that many times a frame.
double countUpReachesAt(double now, float count, float mark, double frameStep, int timesPerFrame = 1);
// A count that loses `frameStep` each frame stays above `mark` on every
// frame that ends before the returned time.
double countDownReachesAt(double now, float count, float mark, double frameStep, int timesPerFrame = 1);

// The count after `frames` more frames of `frameStep`, added (or taken off)
// one frame at a time, exactly as that many Updates would leave it.
float countUp(float count, int frames, double frameStep);
float countDown(float count, int frames, double frameStep);

}  // namespace engine
