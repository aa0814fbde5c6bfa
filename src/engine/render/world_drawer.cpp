/*
 * Draws the world's sprites as seen by the scene camera. It gathers the visible ones with their
 * textures and depths, sorts them far to near, and projects each into the draw list. A picture
 * that lands flat and upright becomes a blit; others become a grid of triangles, finer when
 * slanted or large. The leading run of still sprites is marked as the backdrop along the way.
 */
#include "engine/render/world_drawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/camera_view.h"
#include "engine/device.h"
#include "engine/render/draw_list.h"
#include "engine/ui/sprite_renderer.h"

namespace engine::render {
namespace {

// Corner depths differing by less than this fraction project as a flat
// (affine) quad, which two triangles draw exactly.
constexpr float kFlatDepthRatio = 1.002f;
// Vertices carry no depth, so the texture is stretched evenly across each triangle. On a slanted
// picture two triangles would show a bend along the diagonal; 6 by 6 cells keep the error small
// within each.
constexpr int kSlantGrid = 6;
// Software rasterisers lose texture precision across very large triangles
// (a table-wide felt showed its two halves sampled apart): a quad spanning
// more pixels than this is cut into a grid too.
constexpr float kLargestTriangle = 256.0f;

// One sprite that passed the visibility tests, kept for sorting. The sprite pointer is borrowed
// and used only during one drawWorld call.
struct Placed {
    const SpriteRenderer* sprite;
    TextureId texture;
    glm::mat4 toWorld;
    float depth;
};

// Maps fractions of the picture, from its bottom-left corner, to a world point. The pivot lands on
// the transform's origin: with a width of 2 and pivot.x of 0.5, s = 0 gives x = -1 and s = 1 gives
// x = 1.
Vector3 onPicture(const glm::mat4& toWorld, const Picture& picture, float s, float t) {
    const glm::vec2 size = picture.worldSize();
    const float x = (s - picture.pivot.x) * size.x;
    const float y = (t - picture.pivot.y) * size.y;
    return Vector3(toWorld * glm::vec4(x, y, 0.0f, 1.0f));
}

// Corners (bottom-left, bottom-right, top-right, top-left of the picture)
// that land on an upright, unmirrored rectangle of the window.
bool upright(const Vector2 (&c)[4]) {
    // In window pixels: rounding in the projection may shift corners slightly without costing the
    // picture its blit.
    constexpr float kSlack = 0.05f;
    const auto same = [](float a, float b) { return std::abs(a - b) < kSlack; };
    return same(c[0].y, c[1].y) && same(c[2].y, c[3].y) && same(c[0].x, c[3].x) && same(c[1].x, c[2].x) &&
           c[1].x > c[0].x && c[0].y > c[3].y;
}

void drawPlaced(const Placed& placed, const Camera& camera, DrawContext& context) {
    const Picture& picture = placed.sprite->sprite;
    const float imageWidth = static_cast<float>(picture.image->width());
    const float imageHeight = static_cast<float>(picture.image->height());
    // t runs up the picture while texture rows run down, hence 1 - t. For a part at y 32, 64 high,
    // in an image 128 high, t = 1 gives 0.25 and t = 0 gives 0.75.
    auto uv = [&](float s, float t) {
        return Vector2{(picture.rect.x + s * picture.rect.width) / imageWidth,
                       (picture.rect.y + (1.0f - t) * picture.rect.height) / imageHeight};
    };
    Vector3 corners[4];
    float nearest = 1e30f;
    float farthest = 0.0f;
    const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        corners[i] = camera.worldToScreenPoint(onPicture(placed.toWorld, picture, st[i][0], st[i][1]));
        nearest = std::min(nearest, corners[i].z);
        farthest = std::max(farthest, corners[i].z);
    }
    // One corner nearer than the near plane drops the whole picture; nothing here cuts a quad at
    // that plane.
    if (nearest < camera.nearClipPlane()) return;
    const float width = camera.pixelWidth();
    const float height = camera.pixelHeight();
    // All four corners must lie beyond the same edge. A large picture can have every corner
    // outside the window and still cover it, so corners beyond different edges do not rule it out.
    const bool offScreen = std::all_of(corners, corners + 4, [](const Vector3& c) { return c.x < 0.0f; }) ||
                           std::all_of(corners, corners + 4, [width](const Vector3& c) { return c.x > width; }) ||
                           std::all_of(corners, corners + 4, [](const Vector3& c) { return c.y < 0.0f; }) ||
                           std::all_of(corners, corners + 4, [height](const Vector3& c) { return c.y > height; });
    if (offScreen) return;
    const Color tint = placed.sprite->color;
    Vector2 window[4];
    for (int i = 0; i < 4; ++i) window[i] = context.toWindow(Vector2{corners[i].x, corners[i].y});
    if (upright(window) && farthest / nearest < kFlatDepthRatio) {
        // Corner 3 is the picture's top-left and so the target's origin. Window y grows downward,
        // so the height is bottom minus top, which upright has shown to be positive.
        context.list.addBlit(placed.texture, {{picture.rect.x, picture.rect.y, picture.rect.width, picture.rect.height},
                                              {window[3].x, window[3].y, window[1].x - window[0].x, window[0].y - window[3].y},
                                              tint});
        return;
    }
    float extent = 0.0f;
    // The longer diagonal on screen, in pixels, measured between opposite corners with the depth
    // left out.
    for (int i = 0; i < 4; ++i) extent = std::max(extent, glm::length(Vector2(corners[i] - corners[(i + 2) % 4])));
    const int byDepth = farthest / nearest < kFlatDepthRatio ? 1 : kSlantGrid;
    const int bySize = static_cast<int>(std::ceil(extent / kLargestTriangle));
    // A flat picture 1000 pixels across gives ceil(3.9) = 4 cells a side, a slanted one of that
    // size 6. The cap of 16 bounds the vertices at 17 by 17, so beyond 4096 pixels the cells grow
    // instead.
    const int grid = std::clamp(std::max(byDepth, bySize), 1, 16);
    DrawList& list = context.list;
    const std::uint32_t first = list.begin(placed.texture);
    for (int j = 0; j <= grid; ++j) {
        for (int i = 0; i <= grid; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(grid);
            const float t = static_cast<float>(j) / static_cast<float>(grid);
            // With one cell the grid points are the corners already projected. Rows run left to
            // right, corners run round the rim, so the upper row takes 3 and then 2.
            const Vector3 screen = grid == 1 ? corners[j == 0 ? (i == 0 ? 0 : 1) : (i == 0 ? 3 : 2)]
                                             : camera.worldToScreenPoint(onPicture(placed.toWorld, picture, s, t));
            list.addVertex(context.toWindow(Vector2{screen.x, screen.y}), tint, uv(s, t));
        }
    }
    // A row has one more vertex than cells. With a grid of 1 the triangles are 0, 1, 3 and 0, 3,
    // 2, sharing the cell's diagonal.
    const auto row = static_cast<std::uint32_t>(grid + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(grid); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(grid); ++i) {
            const std::uint32_t a = first + j * row + i;
            list.addTriangle(a, a + 1, a + row + 1);
            list.addTriangle(a, a + row + 1, a + row);
        }
    }
}

}  // namespace

void drawWorld(Device& device, DrawContext& context) {
    const CameraView* view = device.world().findObjectOfType<CameraView>();
    // Without a camera nothing is added or marked, so a freshly cleared list keeps an empty
    // backdrop.
    if (!view) return;
    const Camera camera = view->camera();
    const Vector3 eye = view->transform().position();
    const Vector3 forward = view->transform().forward();
    std::vector<Placed> placed;
    for (const SpriteRenderer* sprite : device.world().findObjectsOfType<SpriteRenderer>()) {
        if (!sprite->sprite.hasPixels() || sprite->color.a <= 0.0f) continue;
        const Transform& where = sprite->transform();
        const Vector3 centre = where.position();
        // The picture's front faces its -z: seen from behind, it is not drawn.
        if (glm::dot(where.forward(), eye - centre) >= 0.0f) continue;
        const TextureId texture = context.backend.texture(sprite->sprite.image);
        if (texture == kNoTexture) continue;
        // Depth is measured along the camera's forward axis, not as straight distance, so sprites
        // on a plane facing the camera tie wherever they lie on it.
        placed.push_back({sprite, texture, where.localToWorldMatrix(), glm::dot(centre - eye, forward)});
    }
    // The stable sort leaves sprites of equal depth in the order the search returned them, so
    // overlapping ones do not swap because of the sort.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
    bool backdrop = true;
    for (const Placed& p : placed) {
        // The mark must come before the first moving sprite is drawn, since it counts the commands
        // added so far. A still sprite in front of a moving one is left out of the backdrop.
        if (backdrop && !p.sprite->still) {
            backdrop = false;
            context.list.markStillBackdrop();
        }
        drawPlaced(p, camera, context);
    }
    // No moving sprite was met, so everything drawn here is backdrop.
    if (backdrop) context.list.markStillBackdrop();
}

}  // namespace engine::render
