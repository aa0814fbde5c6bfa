#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/frame_drawer.h"
#include "sdl/sdl_renderer.h"

union SDL_Event;
struct SDL_Window;

namespace engine {
class Device;
}

namespace sdl {

struct WindowOptions {
    std::string title = "Scopa";
    // In points; a HiDPI screen gives the window more pixels than that.
    int width = 1280;
    int height = 720;
    // Where a second window opens, so that a pair does not stack; none
    // leaves it to the system.
    std::optional<std::pair<int, int>> position;
    std::filesystem::path fonts;
    // Presents wait for the display's refresh, where it has one. Off for a
    // run on a virtual clock, which goes as fast as frames draw.
    bool vsync = false;
};

// Times of the last frame's drawing, in seconds.
struct DrawTimes {
    // Laying out, building the draw list and handing it to the renderer.
    double build = 0.0;
    // The renderer's own rasterising of what was handed over.
    double rasterise = 0.0;
    // Handing the finished picture to the screen.
    double present = 0.0;
};

// One device's window: the screen its frames are drawn on and the source of
// its input. It takes the device's draw hook, its vibration and keep-awake
// hooks, and feeds the device's input queue from the events addressed to
// it, turning window points into screen pixels from the bottom-left corner.
// The mouse is the touch; Escape (and a phone's back button) is the back key.
// Closing the window asks the device to close (Facts::requestClose), which
// the game may answer with a confirmation instead of quitting.
//
// A frame is handed to the renderer and presented only when what it draws
// differs from what the screen shows (or the system asks for the window to
// be drawn again, or a capture waits): a still screen costs the building of
// its draw list and nothing more.
class Window {
public:
    Window(engine::Device& device, const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    std::uint32_t id() const;
    // An event addressed to this window (or to every window: the keyboard
    // and controllers go to the first).
    void handle(const SDL_Event& event);

    // Saves what the next frame draws as a PNG file; `done` hears whether it
    // worked, and why not.
    void requestScreenshot(std::filesystem::path file, std::function<void(bool, const std::string&)> done);
    // Hands what the next frame draws to `take`, before it is presented.
    void requestCapture(std::function<void(const Pixels&)> take);
    // Vibration without a controller: the window shakes for a moment.
    void vibrate();

    const DrawTimes& lastDrawTimes() const { return times_; }
    std::uint64_t presentedFrames() const { return presentedFrames_; }
    // The device's time at the last frame that drew something new.
    double changedAt() const { return changedAt_; }
    // When the picture on screen would change by the clock alone (a caret's
    // blink), on the device's clock; infinity when never.
    double redrawAt() const { return drawer_.redrawAt(); }
    SdlRenderer& renderer() { return *renderer_; }
    engine::render::FrameDrawer& drawer() { return drawer_; }
    engine::Vector2 pixelSize() const;

private:
    void draw();
    // Hands the list to the renderer, serves the captures and presents.
    void present(const engine::render::DrawList& list, std::chrono::steady_clock::time_point start);
    void shake();
    engine::Vector2 toScreen(int x, int y) const;

    engine::Device& device_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    engine::render::FrameDrawer drawer_;
    DrawTimes times_;
    // What the screen shows; drawn again when the next list differs.
    engine::render::DrawList presented_;
    bool mustPresent_ = true;
    std::uint64_t presentedFrames_ = 0;
    double changedAt_ = 0.0;
    std::vector<std::function<void(const Pixels&)>> captures_;
    int shakeFramesLeft_ = 0;
    int restX_ = 0;
    int restY_ = 0;
};

// Saves pixels as a PNG file; the error text when it fails.
std::optional<std::string> savePng(const Pixels& pixels, const std::filesystem::path& file);

}  // namespace sdl
