/*
 * Collects a frame's geometry into shared vertex and index arrays, plus a list of commands that
 * each cover a run of them. begin opens or continues a command, and addVertex and addTriangle then
 * extend the last one, so begin must come first. Rectangles reduce to quads and quads to those
 * three calls, while a blit takes a command of its own.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

// Rounds to nearest after clamping, so 0.5 becomes 127.5 and then 128.
std::uint8_t toByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

void DrawList::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clip_.reset();
}

std::uint32_t DrawList::begin(TextureId texture) {
    // Only the last command may be extended, since joining an earlier one would change the paint
    // order. A blit in between therefore forces a new command.
    const bool sameAsLast = !commands_.empty() && !commands_.back().blit && commands_.back().texture == texture &&
                            commands_.back().clip == clip_;
    if (!sameAsLast) {
        commands_.push_back(DrawCommand{texture, static_cast<std::uint32_t>(vertices_.size()), 0,
                                        static_cast<std::uint32_t>(indices_.size()), 0, clip_, std::nullopt});
    }
    // The index counts from the command's first vertex, not the whole array: after one quad in the
    // same command, this returns 4.
    return commands_.back().vertexCount;
}

void DrawList::addVertex(Vector2 position, Color color, Vector2 uv) {
    vertices_.push_back(Vertex{position.x, position.y, toByte(color.r), toByte(color.g), toByte(color.b),
                               toByte(color.a), std::clamp(uv.x, 0.0f, 1.0f), std::clamp(uv.y, 0.0f, 1.0f)});
    ++commands_.back().vertexCount;
}

void DrawList::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices_.push_back(static_cast<int>(a));
    indices_.push_back(static_cast<int>(b));
    indices_.push_back(static_cast<int>(c));
    commands_.back().indexCount += 3;
}

void DrawList::addQuad(TextureId texture, const Vector2 (&corners)[4], Color color, const Vector2 (&uvs)[4]) {
    const std::uint32_t first = begin(texture);
    for (int i = 0; i < 4; ++i) addVertex(corners[i], color, uvs[i]);
    // The quad is split along the diagonal from corner 0 to corner 2, so its corners must go round
    // the outline.
    addTriangle(first, first + 1, first + 2);
    addTriangle(first, first + 2, first + 3);
}

void DrawList::addBlit(TextureId texture, const Blit& blit) {
    // The vertex and index runs stay empty, and the clip in force is stored as it is for
    // triangles.
    commands_.push_back(DrawCommand{texture, static_cast<std::uint32_t>(vertices_.size()), 0,
                                    static_cast<std::uint32_t>(indices_.size()), 0, clip_, blit});
}

void DrawList::addRect(TextureId texture, const ui::Rect& windowRect, Color color, ui::Rect uv) {
    const Vector2 corners[4] = {{windowRect.x, windowRect.y},
                                {windowRect.x + windowRect.width, windowRect.y},
                                {windowRect.x + windowRect.width, windowRect.y + windowRect.height},
                                {windowRect.x, windowRect.y + windowRect.height}};
    const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height},
                            {uv.x, uv.y + uv.height}};
    addQuad(texture, corners, color, uvs);
}

}  // namespace engine::render
