#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/space/math.h"
#include "engine/ui/color.h"
#include "engine/ui/rect.h"

namespace engine::render {

// A texture the backend made; 0 is none (plain colour).
using TextureId = std::uint32_t;
inline constexpr TextureId kNoTexture = 0;

// One corner of a triangle: a point in window pixels from the top-left
// corner (y down, as the backend draws), a colour in bytes and a texture
// coordinate. Laid out as the backend's own vertex, so that a list goes to
// it without a copy.
struct Vertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
    bool operator==(const Vertex&) const = default;
};

// An upright part of a texture copied, scaled, onto an upright rectangle
// of the window, tinted: what most pictures on a flat table and most text
// come down to, and what a backend copies far faster than triangles.
struct Blit {
    // In the texture's pixels, from its top-left corner.
    ui::Rect source;
    // In window pixels, from the top-left corner.
    ui::Rect target;
    Color tint{1.0f};
    bool operator==(const Blit&) const = default;
};

// Triangles sharing a texture and a clip rectangle: a run of vertices and
// the indices into that run (counted from its first vertex), so that the
// backend hands each command only its own vertices. Or, instead, one blit.
struct DrawCommand {
    TextureId texture = kNoTexture;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // Window pixels from the top-left corner; none draws everywhere.
    std::optional<ui::Rect> clip;
    std::optional<Blit> blit;
    bool operator==(const DrawCommand&) const = default;
};

// Everything one frame draws, back to front, built by the frame loop and
// handed to the backend in one go. Consecutive triangles with the same
// texture and clip share a command.
//
// The first commands may be marked as the still backdrop: what lies behind
// everything else and seldom changes (a table's felt). A backend may draw
// them once into a picture of the whole window and copy that every frame
// until they change, which for large scaled pictures is far cheaper than
// drawing them again.
class DrawList {
public:
    void clear();

    // The commands added so far are the still backdrop.
    void markStillBackdrop() { stillCommands_ = static_cast<std::uint32_t>(commands_.size()); }
    std::uint32_t stillCommands() const { return stillCommands_; }
    // Tells one still backdrop from another: equal for equal drawing.
    std::uint64_t stillDigest() const;

    // The same drawing, command for command.
    bool operator==(const DrawList&) const = default;

    void setClip(std::optional<ui::Rect> clip) { clip_ = clip; }
    const std::optional<ui::Rect>& clip() const { return clip_; }

    // Starts triangles with `texture`; returns the index, for addTriangle,
    // of the next vertex added. Texture coordinates are clamped to 0..1.
    std::uint32_t begin(TextureId texture);
    void addVertex(Vector2 position, Color color, Vector2 uv = {0.0f, 0.0f});
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Two triangles over four corners given in order round the quad.
    void addQuad(TextureId texture, const Vector2 (&corners)[4], Color color, const Vector2 (&uvs)[4]);
    // An upright rectangle in window pixels (top-left origin).
    void addRect(TextureId texture, const ui::Rect& windowRect, Color color, ui::Rect uv = {0.0f, 0.0f, 1.0f, 1.0f});
    // A texture's upright part onto an upright window rectangle.
    void addBlit(TextureId texture, const Blit& blit);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }

private:
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawCommand> commands_;
    std::optional<ui::Rect> clip_;
    std::uint32_t stillCommands_ = 0;
};

// A colour from 0..1 floats to the vertex's bytes.
std::uint8_t toByte(float channel);

}  // namespace engine::render
