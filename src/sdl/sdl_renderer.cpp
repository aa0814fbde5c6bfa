/*
 * Turns the engine's draw lists into SDL drawing and keeps the textures they name. While a list is
 * being built, text() and texture() hand out ids from their caches; submit() then looks those ids
 * up, draws the still part from a kept texture where it can, and draws the rest over it. Both
 * caches lean on one table that owns the textures, and unused entries are cleared out once the
 * list has been drawn. A caller submits, flushes, reads the pixels if it wants them, and presents
 * last.
 */
#include "sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <functional>
#include <stdexcept>

#include "engine/image.h"

namespace sdl {
namespace {

using engine::render::Vertex;

// draw() hands the engine's vertices to SDL through a cast, without copying; a change to either
// layout must stop the build here.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

// A string unused for this many frames (about four seconds at 60 frames a
// second) gives its texture back.
constexpr std::uint64_t kTextFramesKept = 240;

}  // namespace

// x and y must lie inside the picture. At width 10, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92,
// and opaque red reads 0xFF0000FF.
std::uint32_t Pixels::at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return (std::uint32_t{rgba[i]} << 24) | (std::uint32_t{rgba[i + 1]} << 16) | (std::uint32_t{rgba[i + 2]} << 8) |
           std::uint32_t{rgba[i + 3]};
}

// Size and weight share one number, as do wrap width and alignment: 24 bold gives 97. Keys that
// collide are still told apart by TextKey's comparison.
std::size_t SdlRenderer::TextKeyHash::operator()(const TextKey& key) const {
    std::size_t h = std::hash<std::string>{}(key.text);
    h ^= std::hash<int>{}(key.style.pixelSize * 4 + (key.style.bold ? 1 : 0)) + 0x9e3779b9 + (h << 6) + (h >> 2);
    h ^= std::hash<int>{}(key.style.wrapWidth * 4 + key.style.wrapAlign) + 0x9e3779b9 + (h << 6) + (h >> 2);
    return h;
}

SdlRenderer::SdlRenderer(SDL_Window* window, std::filesystem::path fonts, bool vsync) : fonts_(std::move(fonts)) {
    // A renderer that cannot follow the refresh is still better than none.
    for (const Uint32 refresh : {vsync ? Uint32{SDL_RENDERER_PRESENTVSYNC} : Uint32{0}, Uint32{0}}) {
        renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | refresh);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | refresh);
        if (renderer_) break;
    }
    if (!renderer_) throw std::runtime_error(std::string("no renderer for the window: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Checked now, so that a missing font is one clear error at start-up.
    font(24, false);
    font(24, true);
}

// Destroying an SDL renderer frees its textures too, so the textures go first, while their
// pointers are still good. The fonts must close before SDL_ttf shuts down.
SdlRenderer::~SdlRenderer() {
    if (backdrop_.texture) SDL_DestroyTexture(backdrop_.texture);
    for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture);
    for (auto& [key, font] : openFonts_) TTF_CloseFont(font);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

engine::Vector2 SdlRenderer::outputSize() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Opens a size and weight once and keeps it until the renderer goes. A failure throws, also later
// on, when a new size is first asked for.
TTF_Font* SdlRenderer::font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = openFonts_.find(key); it != openFonts_.end()) return it->second;
    const std::filesystem::path file = fonts_ / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    TTF_Font* opened = TTF_OpenFont(file.c_str(), pixelSize);
    if (!opened) throw std::runtime_error("cannot open the font " + file.string() + ": " + TTF_GetError());
    openFonts_.emplace(key, opened);
    return opened;
}

// Takes ownership of the texture. Ids count up and are not handed out again, so an id left in an
// old list finds nothing rather than another picture.
engine::render::TextureId SdlRenderer::adopt(SDL_Texture* texture) {
    const engine::render::TextureId id = nextTexture_++;
    textures_.emplace(id, texture);
    return id;
}

void SdlRenderer::release(engine::render::TextureId id) {
    if (auto it = textures_.find(id); it != textures_.end()) {
        SDL_DestroyTexture(it->second);
        textures_.erase(it);
    }
}

// A hit marks the string as used at this frame, which keeps dropUnusedTexts() away from it. A
// failure gives an empty image and is not remembered, so the next call tries again.
engine::render::TextImage SdlRenderer::text(std::string_view utf8, const engine::render::TextStyle& style) {
    if (utf8.empty()) return {};
    TextKey key{std::string(utf8), style};
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.image;
    }
    TTF_Font* face = font(style.pixelSize, style.bold);
    // White leaves the colour to the vertices, which multiply it in when the text is drawn.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (style.wrapWidth > 0) {
        // The alignment is a setting of the shared font, so it is set again before each wrapped
        // rendering.
        TTF_SetFontWrappedAlign(face, style.wrapAlign == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                      : style.wrapAlign == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_CENTER);
        surface = TTF_RenderUTF8_Blended_Wrapped(face, key.text.c_str(), white, static_cast<Uint32>(style.wrapWidth));
    } else {
        surface = TTF_RenderUTF8_Blended(face, key.text.c_str(), white);
    }
    if (!surface) return {};
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    const engine::Vector2 size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
    SDL_FreeSurface(surface);
    if (!texture) return {};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const engine::render::TextImage image{adopt(texture), size};
    texts_.emplace(std::move(key), CachedText{image, frame_});
    return image;
}

// Measures one unwrapped line: wrapWidth plays no part and no texture is made. The copy supplies
// the closing zero that a string_view may lack.
float SdlRenderer::textWidth(std::string_view utf8, const engine::render::TextStyle& style) {
    if (utf8.empty()) return 0.0f;
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(font(style.pixelSize, style.bold), std::string(utf8).c_str(), &w, &h);
    return static_cast<float>(w);
}

engine::render::TextureId SdlRenderer::texture(const std::shared_ptr<const engine::Image>& image) {
    if (!image || image->empty()) return engine::render::kNoTexture;
    if (auto it = images_.find(image.get()); it != images_.end()) {
        // The address matches, but the picture may be a new one made where a dead one lay; then
        // the old texture goes and another is made below.
        if (it->second.image.lock() == image) return it->second.texture;
        release(it->second.texture);
        images_.erase(it);
    }
    SDL_Texture* made =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image->width(), image->height());
    if (!made) return engine::render::kNoTexture;
    SDL_UpdateTexture(made, nullptr, image->bytes().data(), image->width() * 4);
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    const engine::render::TextureId id = adopt(made);
    images_.emplace(image.get(), CachedImage{image, id});
    return id;
}

// Of 40 commands with 30 still ones, a good backdrop leaves 30 to 39 to draw; without it the
// window is cleared and all 40 are drawn. The result may wait in SDL's queue until flush() or
// present().
void SdlRenderer::submit(const engine::render::DrawList& list, engine::Color background) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    std::uint32_t first = 0;
    if (list.stillCommands() > 0 && drawStillBackdrop(list, background)) {
        first = list.stillCommands();
    } else {
        clear(background);
    }
    draw(list, first, static_cast<std::uint32_t>(list.commands().size()));
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Counts submissions, so a string does not age while nothing new is submitted. The clearing
    // out comes after the drawing that needed the textures.
    ++frame_;
    dropUnusedTexts();
    dropDeadImages();
}

void SdlRenderer::clear(engine::Color background) {
    using engine::render::toByte;
    SDL_SetRenderDrawColor(renderer_, toByte(background.r), toByte(background.g), toByte(background.b), 255);
    SDL_RenderClear(renderer_);
}

// False sends submit() back to drawing the still commands straight to the window, so an early
// return here costs speed, not the picture.
bool SdlRenderer::drawStillBackdrop(const engine::render::DrawList& list, engine::Color background) {
    if (!SDL_RenderTargetSupported(renderer_)) return false;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (!backdrop_.texture || backdrop_.width != width || backdrop_.height != height) {
        if (backdrop_.texture) SDL_DestroyTexture(backdrop_.texture);
        // Resetting also clears `drawn`, which forces a redraw into the new texture even when the
        // digest is the same.
        backdrop_ = {};
        backdrop_.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!backdrop_.texture) return false;
        // Copied over the whole window every frame: nothing to blend with.
        SDL_SetTextureBlendMode(backdrop_.texture, SDL_BLENDMODE_NONE);
        backdrop_.width = width;
        backdrop_.height = height;
    }
    const std::uint64_t digest = list.stillDigest();
    if (!backdrop_.drawn || backdrop_.digest != digest || backdrop_.background != background) {
        if (SDL_SetRenderTarget(renderer_, backdrop_.texture) != 0) return false;
        clear(background);
        draw(list, 0, list.stillCommands());
        SDL_RenderSetClipRect(renderer_, nullptr);
        // Back to the window before the copy; otherwise the copy and the commands after it would
        // go into the texture.
        SDL_SetRenderTarget(renderer_, nullptr);
        backdrop_.digest = digest;
        backdrop_.background = background;
        backdrop_.drawn = true;
        ++backdropDraws_;
    }
    SDL_RenderCopy(renderer_, backdrop_.texture, nullptr, nullptr);
    return true;
}

// Draws the commands from `first` up to but not including `end`, in order, so later ones cover
// earlier ones. A clip persists in SDL, so each command that draws sets or lifts it first.
void SdlRenderer::draw(const engine::render::DrawList& list, std::uint32_t first, std::uint32_t end) {
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.vertices().data());
    for (std::uint32_t c = first; c < end; ++c) {
        const engine::render::DrawCommand& command = list.commands()[c];
        if (command.indexCount == 0 && !command.blit) continue;
        if (command.clip) {
            const SDL_Rect clip{static_cast<int>(command.clip->x), static_cast<int>(command.clip->y),
                                static_cast<int>(command.clip->width), static_cast<int>(command.clip->height)};
            SDL_RenderSetClipRect(renderer_, &clip);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        SDL_Texture* texture = nullptr;
        if (command.texture != engine::render::kNoTexture) {
            auto it = textures_.find(command.texture);
            if (it == textures_.end()) continue;
            texture = it->second;
        }
        if (command.blit) {
            blit(texture, *command.blit);
            continue;
        }
        // Indices count from the command's first vertex, since the vertex pointer is already moved
        // there.
        SDL_RenderGeometry(renderer_, texture, vertices + command.firstVertex, static_cast<int>(command.vertexCount),
                           list.indices().data() + command.firstIndex, static_cast<int>(command.indexCount));
    }
}

void SdlRenderer::blit(SDL_Texture* texture, const engine::render::Blit& blit) {
    if (!texture) return;
    using engine::render::toByte;
    SDL_SetTextureColorMod(texture, toByte(blit.tint.r), toByte(blit.tint.g), toByte(blit.tint.b));
    SDL_SetTextureAlphaMod(texture, toByte(blit.tint.a));
    const SDL_Rect source{static_cast<int>(blit.source.x), static_cast<int>(blit.source.y),
                          static_cast<int>(blit.source.width), static_cast<int>(blit.source.height)};
    const SDL_FRect target{blit.target.x, blit.target.y, blit.target.width, blit.target.height};
    SDL_RenderCopyF(renderer_, texture, &source, &target);
    // The tint is a state of the texture, so it goes back to 255, no tint, for whatever is drawn
    // with it next.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

void SdlRenderer::dropUnusedTexts() {
    // Looks once in 60 submissions. A string last used at frame 10 is 230 old at frame 240 and
    // stays; at frame 300 it is 290 old and goes.
    if (frame_ % 60 != 0) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextFramesKept) {
            release(it->second.image.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// Every frame: a playing video makes a picture per frame and lets the one
// before go, and each texture left behind holds a whole frame. A walk over
// the few hundred cached pictures costs about a microsecond.
void SdlRenderer::dropDeadImages() {
    for (auto it = images_.begin(); it != images_.end();) {
        if (it->second.image.expired()) {
            release(it->second.texture);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::flush() { SDL_RenderFlush(renderer_); }

void SdlRenderer::present() { SDL_RenderPresent(renderer_); }

// Must be called before present(), after which SDL no longer promises what the buffer holds. A
// failed read gives an empty Pixels of width 0, which savePng() reports as nothing drawn.
Pixels SdlRenderer::readPixels() const {
    Pixels pixels;
    const engine::Vector2 size = outputSize();
    pixels.width = static_cast<int>(size.x);
    pixels.height = static_cast<int>(size.y);
    pixels.rgba.resize(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(), pixels.width * 4) != 0) {
        pixels = {};
    }
    return pixels;
}

}  // namespace sdl
