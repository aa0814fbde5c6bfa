#pragma once

#include <cstdlib>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/input/input.h"
#include "engine/scratch_folder.h"
#include "sdl/sdl_system.h"
#include "sdl/window.h"
#include "support/test_device.h"

namespace scopa::testing {

// SDL's drivers that need no screen and no sound card, as `make test` runs.
inline void useHeadlessDrivers() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A device in a real (driverless) window: SDL, the renderer with the
// packaged fonts, the device's interface attached, one frame a step.
class WindowTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64.0;

    explicit WindowTest(int width = 640, int height = 360) {
        useHeadlessDrivers();
        sdl_.emplace();
        engine::DeviceOptions options = engine::testing::testDeviceOptions(folder.path(), "window");
        options.files.assetsDir = SCOPA_ASSETS_DIR;
        device = std::make_unique<engine::Device>(std::move(options));
        sdl::WindowOptions shape;
        shape.width = width;
        shape.height = height;
        shape.fonts = std::filesystem::path(SCOPA_ASSETS_DIR) / "fonts";
        window = std::make_unique<sdl::Window>(*device, shape);
    }
    ~WindowTest() override {
        window.reset();
        device.reset();
    }

    void frame() { device->step(kFrame); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // The next frame as drawn.
    sdl::Pixels drawn() {
        std::optional<sdl::Pixels> taken;
        window->requestCapture([&taken](const sdl::Pixels& pixels) { taken = pixels; });
        frame();
        return taken.value_or(sdl::Pixels{});
    }
    void push(engine::InputEvent event) { engine::Input::of(*device).push(std::move(event)); }
    // A press and a release at a screen point (pixels from the bottom-left).
    void click(engine::Vector2 at) {
        push(engine::PointerEvent{engine::PointerEvent::Kind::Move, at});
        push(engine::PointerEvent{engine::PointerEvent::Kind::Down, at});
        frame();
        push(engine::PointerEvent{engine::PointerEvent::Kind::Up, at});
        frame();
    }

    engine::testing::ScratchFolder folder;
    std::optional<sdl::SdlSystem> sdl_;
    std::unique_ptr<engine::Device> device;
    std::unique_ptr<sdl::Window> window;
};

struct Rgb {
    int r, g, b;
};

// The colour at a screen point given from the bottom-left corner.
inline Rgb colourAt(const sdl::Pixels& pixels, engine::Vector2 screen) {
    const int x = static_cast<int>(screen.x);
    const int y = pixels.height - 1 - static_cast<int>(screen.y);
    const std::uint32_t c = pixels.at(x, y);
    return {static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 0xff), static_cast<int>((c >> 8) & 0xff)};
}

inline int brightness(Rgb c) { return c.r + c.g + c.b; }

}  // namespace scopa::testing
