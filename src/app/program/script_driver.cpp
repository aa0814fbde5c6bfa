/*
 * Runs an automation script against a device and its window and turns the outcome into a process
 * exit code. Each beforeFrame steps the runner and keeps the state it returns; finish judges by
 * that kept state alone, so it belongs after the last frame.
 */
#include "app/program/script_driver.h"

#include <iostream>

#include "net/link_cut.h"
#include "sdl/window.h"

namespace scopa::app {

using engine::automation::ScriptRunner;

// The screenshot callback keeps a reference to the window, so the window must outlive the runner.
ScriptDriver::ScriptDriver(engine::Device& device, sdl::Window& window, engine::automation::Script script,
                           std::string fileName)
    : runner_(device, std::move(script), std::move(fileName),
              [&window](const std::filesystem::path& file, std::function<void(bool, const std::string&)> done) {
                  window.requestScreenshot(file, std::move(done));
              },
              // Around whatever transport the seat chose, before it connects.
              [&cut = net::LinkCut::install(device)](double seconds) { cut.cut(seconds); }) {}

bool ScriptDriver::beforeFrame() {
    state_ = runner_.beforeFrame();
    return state_ == ScriptRunner::State::Running;
}

int ScriptDriver::finish() {
    switch (state_) {
        case ScriptRunner::State::Passed:
            return 0;
        case ScriptRunner::State::Failed:
            std::cerr << "scopa: " << runner_.failure() << "\n";
            return 1;
        case ScriptRunner::State::Running:
            break;
    }
    // Reached only from Running: an unfinished script counts as failed.
    std::cerr << "scopa: the window closed before the script ended\n";
    return 1;
}

}  // namespace scopa::app
