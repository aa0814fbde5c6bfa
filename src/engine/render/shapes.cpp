#include "engine/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/trigonometric.hpp>

namespace engine::render::shapes {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Enough segments that the rim looks round at its size on screen.
int segmentsFor(float radius, float turn) {
    // The count grows with the square root of the radius: a full turn at radius 100 gives 10 * 4 =
    // 40 segments. The floor of 3 keeps the smallest ellipse a polygon, and the cap of 96 is
    // reached at radius 576.
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(std::max(radius, 1.0f)) * 4.0f * turn)), 3, 96);
}

// A rounded rectangle's rim with `perCorner` steps to each corner; a radius
// of 0 repeats the corner, so that a band's square inner rim matches a round
// outer one point for point.
std::vector<Vector2> cornerArcs(const ui::Rect& rect, float radius, int perCorner) {
    const Vector2 centres[4] = {{rect.x + rect.width - radius, rect.y + radius},
                                {rect.x + rect.width - radius, rect.y + rect.height - radius},
                                {rect.x + radius, rect.y + rect.height - radius},
                                {rect.x + radius, rect.y + radius}};
    // Each corner's arc, counter-clockwise: bottom-right from -90 degrees,
    // top-right from 0, top-left from 90, bottom-left from 180.
    std::vector<Vector2> points;
    points.reserve(static_cast<std::size_t>(4 * (perCorner + 1)));
    for (int corner = 0; corner < 4; ++corner) {
        const float start = (static_cast<float>(corner) - 1.0f) * kTwoPi / 4.0f;
        for (int i = 0; i <= perCorner; ++i) {
            const float a = start + (kTwoPi / 4.0f) * static_cast<float>(i) / static_cast<float>(perCorner);
            points.push_back(centres[corner] + radius * Vector2{std::cos(a), std::sin(a)});
        }
    }
    return points;
}

float cornerRadiusIn(const ui::Rect& rect, float radius) {
    return std::clamp(radius, 0.0f, std::min(rect.width, rect.height) / 2.0f);
}

std::vector<Vector2> ellipseIn(const ui::Rect& rect, int segments) {
    const Vector2 centre = rect.center();
    const Vector2 radii{rect.width / 2.0f, rect.height / 2.0f};
    std::vector<Vector2> points;
    points.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back(centre + radii * Vector2{std::cos(a), std::sin(a)});
    }
    return points;
}

}  // namespace

std::vector<Vector2> roundedRectangle(const ui::Rect& rect, float radius) {
    radius = cornerRadiusIn(rect, radius);
    if (radius < 0.5f) {
        return {{rect.x + rect.width, rect.y},
                {rect.x + rect.width, rect.y + rect.height},
                {rect.x, rect.y + rect.height},
                {rect.x, rect.y}};
    }
    return cornerArcs(rect, radius, segmentsFor(radius, 0.25f));
}

std::vector<Vector2> ellipse(const ui::Rect& rect) {
    return ellipseIn(rect, segmentsFor(std::max(rect.width, rect.height) / 2.0f, 1.0f));
}

Band roundedRectangleBand(const ui::Rect& rect, float radius, float width) {
    radius = cornerRadiusIn(rect, radius);
    const ui::Rect inside = rect.inset(width);
    const int perCorner = radius < 0.5f ? 1 : segmentsFor(radius, 0.25f);
    return {cornerArcs(rect, radius, perCorner), cornerArcs(inside, cornerRadiusIn(inside, radius - width), perCorner)};
}

Band ellipseBand(const ui::Rect& rect, float width) {
    const int segments = segmentsFor(std::max(rect.width, rect.height) / 2.0f, 1.0f);
    return {ellipseIn(rect, segments), ellipseIn(rect.inset(width), segments)};
}

std::vector<Vector2> sector(const ui::Rect& rect, float amount) {
    const Vector2 centre = rect.center();
    const Vector2 radii{rect.width / 2.0f, rect.height / 2.0f};
    // The rim moves in whole pixels: a clock running down by less than that
    // a frame would change no pixel worth showing, only the frame's list, and
    // the window would present a still clock sixty times a second.
    const float rim = kTwoPi * std::max(radii.x, radii.y);
    if (rim >= 1.0f) amount = std::round(amount * rim) / rim;
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f) return {};
    const int segments = std::max(1, static_cast<int>(std::ceil(segmentsFor(std::max(radii.x, radii.y), 1.0f) * amount)));
    std::vector<Vector2> points{centre};
    // From the top, clockwise: the angle falls from 90 degrees.
    const float top = kTwoPi / 4.0f;
    for (int i = 0; i <= segments; ++i) {
        const float a = top - kTwoPi * amount * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back(centre + radii * Vector2{std::cos(a), std::sin(a)});
    }
    return points;
}

Vector2 Turn::apply(Vector2 point) const {
    if (degrees == 0.0f) return point;
    const float a = glm::radians(degrees);
    const Vector2 d = point - centre;
    return centre + Vector2{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
}

void fillTurnedRect(DrawContext& context, const ui::Rect& rect, Turn turn, TextureId texture, Color color,
                    const Vector2 (&uvs)[4]) {
    // Round the quad from its top-left corner, in screen space (y up).
    const Vector2 corners[4] = {context.toWindow(turn.apply({rect.x, rect.y + rect.height})),
                                context.toWindow(turn.apply({rect.x + rect.width, rect.y + rect.height})),
                                context.toWindow(turn.apply({rect.x + rect.width, rect.y})),
                                context.toWindow(turn.apply({rect.x, rect.y}))};
    context.list.addQuad(texture, corners, color, uvs);
}

void fill(DrawContext& context, const std::vector<Vector2>& polygon, Color color, const ui::Rect& rect,
          TextureId texture, Turn turn, const ui::Rect& uv) {
    // This also swallows the empty list that sector returns for an amount of 0.
    if (polygon.size() < 3 || color.a <= 0.0f) return;
    DrawList& list = context.list;
    const std::uint32_t first = list.begin(texture);
    for (const Vector2& point : polygon) {
        const float s = rect.width > 0.0f ? (point.x - rect.x) / rect.width : 0.0f;
        // Texture rows run down while y runs up, so a point on the top edge gets t = 0. A
        // rectangle without height gives 0 instead of dividing by zero.
        const float t = rect.height > 0.0f ? 1.0f - (point.y - rect.y) / rect.height : 0.0f;
        list.addVertex(context.toWindow(turn.apply(point)), color, {uv.x + s * uv.width, uv.y + t * uv.height});
    }
    // Five points become the triangles (0,1,2), (0,2,3) and (0,3,4), counted from first.
    for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i) list.addTriangle(first, first + i, first + i + 1);
}

void fillBand(DrawContext& context, const Band& band, Color color, Turn turn) {
    const std::size_t count = band.outer.size();
    if (count < 3 || band.inner.size() != count || color.a <= 0.0f) return;
    DrawList& list = context.list;
    const std::uint32_t first = list.begin(kNoTexture);
    // Outer and inner rims alternate, so that each step round is a quad.
    for (std::size_t i = 0; i < count; ++i) {
        list.addVertex(context.toWindow(turn.apply(band.outer[i])), color, {0.0f, 0.0f});
        list.addVertex(context.toWindow(turn.apply(band.inner[i])), color, {0.0f, 0.0f});
    }
    const auto n = static_cast<std::uint32_t>(count);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t next = (i + 1) % n;
        list.addTriangle(first + 2 * i, first + 2 * i + 1, first + 2 * next);
        list.addTriangle(first + 2 * next, first + 2 * i + 1, first + 2 * next + 1);
    }
}

}  // namespace engine::render::shapes
