/*
 * Collects a frame's drawing as commands over shared vertex and index arrays. A caller sets the
 * clip, opens a run with begin, then adds vertices and triangles; quads and rectangles go through
 * that same path, while a blit is stored whole in its own command. Vertices and triangles go to
 * the last command, so begin must come before them. The digest walks just the commands marked as
 * still.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

std::uint8_t toByte(float channel) {
    // Clamping first keeps the cast in range: 1.3 gives 255, and 0.5 gives 127.5, which lround
    // takes to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

void DrawList::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clip_.reset();
    stillCommands_ = 0;
}

namespace {

// FNV-1a over the bytes of plain values.
class Digest {
public:
    // Hashes raw bytes, so T must have no padding, whose bytes could differ between equal values.
    // Vertex qualifies: two floats, four bytes and two floats leave no gap.
    template <class T>
    void add(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof(T); ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ULL;
    }
    void add(const ui::Rect& rect) {
        add(rect.x);
        add(rect.y);
        add(rect.width);
        add(rect.height);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::uint64_t DrawList::stillDigest() const {
    Digest digest;
    for (std::uint32_t c = 0; c < stillCommands_; ++c) {
        const DrawCommand& command = commands_[c];
        digest.add(command.texture);
        // Hashing the flag tells a command without a clip from one with a clip.
        digest.add(command.clip.has_value());
        if (command.clip) digest.add(*command.clip);
        if (command.blit) {
            digest.add(command.blit->source);
            digest.add(command.blit->target);
            for (int i = 0; i < 4; ++i) digest.add(command.blit->tint[i]);
        }
        for (std::uint32_t v = 0; v < command.vertexCount; ++v) digest.add(vertices_[command.firstVertex + v]);
        for (std::uint32_t i = 0; i < command.indexCount; ++i) digest.add(indices_[command.firstIndex + i]);
    }
    return digest.value();
}

std::uint32_t DrawList::begin(TextureId texture) {
    // A blit is never extended, and a changed clip opens a new command because each command holds
    // the clip it was opened with.
    const bool sameAsLast = !commands_.empty() && !commands_.back().blit && commands_.back().texture == texture &&
                            commands_.back().clip == clip_;
    if (!sameAsLast) {
        commands_.push_back(DrawCommand{texture, static_cast<std::uint32_t>(vertices_.size()), 0,
                                        static_cast<std::uint32_t>(indices_.size()), 0, clip_, std::nullopt});
    }
    // Indices count from the command's own first vertex. After one quad this returns 4, so a
    // second quad joining the command uses 4, 5, 6 and 4, 6, 7.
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
    addTriangle(first, first + 1, first + 2);
    addTriangle(first, first + 2, first + 3);
}

void DrawList::addBlit(TextureId texture, const Blit& blit) {
    // The empty vertex and index runs start at the current ends, so the blit keeps its place in
    // the order without owning any triangles.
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
