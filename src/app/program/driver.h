#pragma once

namespace scopa::app {

// Whatever plays the game besides a person at the window: a script, the
// random autoplayer. It acts before each frame, only through the window
// device's input queue, and decides when the program is done.
class Driver {
public:
    virtual ~Driver() = default;
    // False once it has finished.
    virtual bool beforeFrame() = 0;
    // The frame's wall time: updates, drawing and presenting.
    virtual void afterFrame(double seconds) { (void)seconds; }
    // The program's exit code once it has finished; also asked when the
    // window is closed before.
    virtual int finish() = 0;
};

}  // namespace scopa::app
