#pragma once

#include <string>
#include <vector>

namespace scopa::app {

// The `scopa` program: reads the command line and the settings, opens the
// window (two with --pair) on the embedded room service or a room server,
// and runs the frame loop until the window closes or the script or the
// autoplayer is done. Returns the exit code: 0, 1 for a failed script or
// autoplay, 2 for bad arguments, bad settings or no display.
int runProgram(const std::vector<std::string>& arguments);

}  // namespace scopa::app
