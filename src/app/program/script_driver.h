/*
 * Drives the game from a parsed script, advancing the runner once before each frame and keeping
 * its last state for the exit code.
 */
#pragma once

#include <memory>

#include "app/program/driver.h"
#include "engine/automation/script.h"

namespace sdl {
class Window;
}

namespace scopa::app {

// Runs a --script file against the first window's device.
class ScriptDriver : public Driver {
public:
    ScriptDriver(engine::Device& device, sdl::Window& window, engine::automation::Script script, std::string fileName);

    bool beforeFrame() override;
    int finish() override;

private:
    engine::automation::ScriptRunner runner_;
    // Starts as Running, so finish() before any frame reports an unfinished script.
    engine::automation::ScriptRunner::State state_ = engine::automation::ScriptRunner::State::Running;
};

}  // namespace scopa::app
