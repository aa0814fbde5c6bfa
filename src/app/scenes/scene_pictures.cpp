/*
 * Paints the scenes' stock pictures pixel by pixel, with no image files. scenePicture turns the
 * requested value into an index, which picks both the name and the cache slot; on a first request
 * paint chooses the shape and its colours. Plates and badges work alike: the distance from a
 * pixel's centre to an outline decides its colour, and its alpha near the edge. Colours stay in
 * floats until a pixel is written.
 */
#include "app/scenes/scene_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/device.h"
#include "engine/ui/event_system.h"

namespace scopa {
namespace {

using engine::Rgba;

struct Colour {
    float r, g, b, a = 1.0f;
};

// Clamps each channel before scaling, so a value outside 0 to 1 cannot wrap round in the byte. It
// rounds to nearest: 0.98 gives 249.9, stored as 250.
Rgba bytes(Colour c) {
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Distance from (x, y) to the inside of a rounded rectangle of the image's
// size inset by `inset`: negative inside, in pixels.
float roundedDistance(float x, float y, float width, float height, float radius, float inset) {
    const float halfW = width / 2.0f - inset;
    const float halfH = height / 2.0f - inset;
    const float qx = std::abs(x - width / 2.0f) - (halfW - radius);
    const float qy = std::abs(y - height / 2.0f) - (halfH - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The first term measures beyond the straight core, corners included; the second is negative
    // within it. On a 200 x 300 plate of radius 16 with no inset, the pixel centre (0.5, 150) has
    // qx = 99.5 - 84 = 15.5, giving 15.5 - 16 = -0.5, just inside. The corner (0.5, 0.5) gives
    // 21.9 - 16 = 5.9, outside.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A rounded card or plate: a body colour that darkens towards the bottom,
// a border, and soft (anti-aliased) edges.
engine::Image plate(int width, int height, float radius, Colour top, Colour bottom, Colour border, float borderWidth,
                    float innerLine = 0.0f) {
    engine::Image image(width, height);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        const Colour body = mix(top, bottom, static_cast<float>(y) / h);
        for (int x = 0; x < width; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float edge = roundedDistance(px, py, w, h, radius, 0.0f);
            if (edge >= 1.0f) continue;
            // The body begins borderWidth pixels in. Its radius shrinks by the same amount, which
            // keeps the border equally thick round the corners, but never below 1.
            Colour c = roundedDistance(px, py, w, h, std::max(radius - borderWidth, 1.0f), borderWidth) < 0.0f ? body : border;
            if (innerLine > 0.0f) {
                const float inner = roundedDistance(px, py, w, h, std::max(radius - innerLine, 1.0f), innerLine);
                // A second line in the border colour, 1.5 pixels wide, starting innerLine pixels
                // in from the edge. An innerLine of 0 draws none.
                if (inner > -1.5f && inner < 0.0f) c = border;
            }
            // Fades the edge over one pixel: a distance of -0.5 keeps the full alpha, 0 gives half
            // and 0.5 gives none. Multiplying preserves any transparency the colour already had.
            c.a *= std::clamp(0.5f - edge, 0.0f, 1.0f);
            image.setPixel(x, y, bytes(c));
        }
    }
    return image;
}

// Distance from (px, py) to the segment from (ax, ay) to (bx, by).
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    // The point's projection along the segment, held to its ends. From (48, 20) to (48, 58), the
    // point (50, 39) gives t = 0.5 and a distance of 2. The two ends must differ, or this divides
    // by zero.
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A disc of `disc` colour, a thin light rim, and a mark drawn in `mark`
// where `inMark` (distance to the mark's stroke, in pixels) is below the
// stroke's half width.
template <class Mark>
engine::Image badge(Colour disc, Colour rim, Colour markColour, float halfStroke, Mark inMark) {
    constexpr int kSide = 96;
    engine::Image image(kSide, kSide);
    const float centre = kSide / 2.0f;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // The disc's radius is 47, one pixel short of the picture's half side, which leaves
            // room for the soft edge. The rim takes the outermost 4 pixels.
            const float edge = std::hypot(px - centre, py - centre) - (centre - 1.0f);
            if (edge >= 1.0f) continue;
            Colour c = edge > -4.0f ? rim : mix(disc, mix(disc, {0.0f, 0.0f, 0.0f}, 0.25f), py / kSide);
            const float stroke = inMark(px, py) - halfStroke;
            // The mark blends into the disc over one pixel: at a stroke of -0.5 it is pure mark
            // colour, at 0.5 pure disc.
            if (stroke < 1.0f) c = mix(markColour, c, std::clamp(stroke + 0.5f, 0.0f, 1.0f));
            c.a *= std::clamp(0.5f - edge, 0.0f, 1.0f);
            image.setPixel(x, y, bytes(c));
        }
    }
    return image;
}

engine::Image paint(ScenePicture which) {
    const Colour cream{0.98f, 0.96f, 0.89f};
    const Colour ink{0.20f, 0.16f, 0.12f};
    const Colour gold{0.93f, 0.76f, 0.30f};
    switch (which) {
        case ScenePicture::CardFace:
            return plate(200, 300, 16.0f, cream, {0.94f, 0.91f, 0.82f}, ink, 3.0f, 12.0f);
        case ScenePicture::CardBack:
            return plate(200, 300, 16.0f, {0.62f, 0.12f, 0.14f}, {0.42f, 0.06f, 0.09f}, gold, 6.0f, 18.0f);
        case ScenePicture::CardGlow: {
            // 24 pixels of halo round a 200 x 300 card, fading outwards.
            engine::Image image(248, 348);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const float edge = roundedDistance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 248.0f,
                                                       348.0f, 36.0f, 4.0f);
                    // On the straight sides the halo starts 4 pixels inside the image and reaches
                    // full strength 20 pixels further in. That is 24 pixels from the border, just
                    // where the edge of a centred 200 x 300 card lies.
                    const float alpha = std::clamp(-edge / 20.0f, 0.0f, 1.0f);
                    image.setPixel(x, y, bytes({1.0f, 1.0f, 1.0f, alpha}));
                }
            }
            return image;
        }
        case ScenePicture::White: {
            engine::Image image(4, 4);
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) image.setPixel(x, y, {255, 255, 255, 255});
            }
            return image;
        }
        case ScenePicture::TotalWin:
            return plate(120, 64, 14.0f, {0.30f, 0.72f, 0.38f}, {0.16f, 0.50f, 0.24f}, {0.85f, 0.95f, 0.85f}, 2.0f);
        case ScenePicture::TotalLoss:
            return plate(120, 64, 14.0f, {0.78f, 0.26f, 0.22f}, {0.55f, 0.13f, 0.12f}, {0.98f, 0.85f, 0.82f}, 2.0f);
        case ScenePicture::BannerWin:
            return plate(520, 96, 30.0f, {0.99f, 0.84f, 0.36f}, {0.86f, 0.62f, 0.16f}, {1.0f, 0.96f, 0.80f}, 4.0f, 10.0f);
        case ScenePicture::BannerLoss:
            return plate(520, 96, 30.0f, {0.42f, 0.46f, 0.55f}, {0.26f, 0.29f, 0.36f}, {0.85f, 0.88f, 0.94f}, 4.0f, 10.0f);
        case ScenePicture::BannerDraw:
            return plate(520, 96, 30.0f, {0.82f, 0.84f, 0.86f}, {0.62f, 0.64f, 0.67f}, {1.0f, 1.0f, 1.0f}, 4.0f, 10.0f);
        case ScenePicture::DownloadBadge:
            // An arrow down into a tray.
            return badge(gold, cream, ink, 4.5f, [](float x, float y) {
                // The smallest distance to several segments joins them into one mark with an even
                // stroke. Coordinates are pixels of the 96-pixel badge, with y growing downwards.
                return std::min({segmentDistance(x, y, 48, 20, 48, 58), segmentDistance(x, y, 34, 45, 48, 59),
                                 segmentDistance(x, y, 62, 45, 48, 59), segmentDistance(x, y, 28, 62, 28, 72),
                                 segmentDistance(x, y, 28, 72, 68, 72), segmentDistance(x, y, 68, 72, 68, 62)});
            });
        case ScenePicture::DownloadedBadge:
            return badge({0.26f, 0.66f, 0.34f}, cream, cream, 6.0f, [](float x, float y) {
                return std::min(segmentDistance(x, y, 27, 50, 42, 65), segmentDistance(x, y, 42, 65, 70, 33));
            });
    }
    return engine::Image(1, 1);
}

// Indexed by the value of ScenePicture, so the names must stand in the enum's order. A new picture
// needs its name here and its case in paint.
constexpr std::array<const char*, 11> kNames{"card_face",   "card_back",   "card_glow",      "white",
                                             "total_win",   "total_loss",  "banner_win",     "banner_loss",
                                             "banner_draw", "download",    "downloaded"};

struct PaintedPictures {
    std::array<std::shared_ptr<const engine::Image>, kNames.size()> images;
};

}  // namespace

engine::Picture scenePicture(engine::Device& device, ScenePicture which) {
    const auto index = static_cast<std::size_t>(which);
    if (!engine::ui::EventSystem::attached(device)) return engine::Picture::named(kNames[index]);
    // Taken by reference, so that the picture painted below stays in the device's slot and later
    // requests share it.
    auto& painted = device.statics<PaintedPictures>().images[index];
    if (!painted) painted = std::make_shared<const engine::Image>(paint(which));
    return engine::Picture::whole(painted, kNames[index]);
}

}  // namespace scopa
