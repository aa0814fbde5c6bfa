#pragma once

#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>

#include "engine/render/draw_list.h"
#include "engine/space/math.h"
#include "engine/ui/color.h"

namespace engine {
class Image;
}

namespace engine::render {

struct TextStyle {
    int pixelSize = 24;
    bool bold = false;
    // Lines break at words to fit this many pixels; 0 keeps one line.
    int wrapWidth = 0;
    // How broken lines line up: 0 left, 1 centred, 2 right.
    int wrapAlign = 1;
    bool operator==(const TextStyle&) const = default;
};

// A rendered piece of text: white on transparent, tinted when drawn.
struct TextImage {
    TextureId texture = kNoTexture;
    Vector2 size{0.0f};
};

// What the frame loop needs from whatever puts pixels on a screen. The
// engine builds a frame's draw list without knowing the backend; the
// backend (the SDL2 window, in its own folder) turns text into textures,
// keeps them, and draws the list. Headless devices have none.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // The drawable area in pixels (on a HiDPI screen, more than the window's
    // size in points).
    virtual Vector2 outputSize() const = 0;
    // Cached per string and style; an empty string gives no texture.
    virtual TextImage text(std::string_view utf8, const TextStyle& style) = 0;
    // The width of `utf8` set in `style`, in pixels.
    virtual float textWidth(std::string_view utf8, const TextStyle& style) = 0;
    // The texture of an image's pixels, made on first use and kept while the
    // image lives; no texture for an empty image.
    virtual TextureId texture(const std::shared_ptr<const Image>& image) = 0;
    // Clears to `background` and draws the list, back to front.
    virtual void submit(const DrawList& list, Color background) = 0;
};

// What a widget draws with: the frame's list, the backend for text and
// textures, and the conversion from screen space (bottom-left origin, y up)
// to the list's window space (top-left origin, y down).
struct DrawContext {
    DrawList& list;
    RenderBackend& backend;
    float screenHeight;
    // Seconds on the device's clock, for blinking carets.
    double time;
    // The earliest time on that clock at which something drawn by the clock
    // alone (a blinking caret) will look different; none by default.
    double redrawAt = std::numeric_limits<double>::infinity();

    void redrawBy(double when) { redrawAt = std::min(redrawAt, when); }

    Vector2 toWindow(Vector2 screen) const { return {screen.x, screenHeight - screen.y}; }
    ui::Rect toWindow(const ui::Rect& screen) const {
        return {screen.x, screenHeight - screen.y - screen.height, screen.width, screen.height};
    }
};

}  // namespace engine::render
