#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/render_backend.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace sdl {

// Rows of RGBA bytes, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The colour at (x, y) from the top-left corner.
    std::uint32_t at(int x, int y) const;
};

// The engine's drawing on an SDL renderer: text set in the DejaVu fonts by
// SDL_ttf, each string rendered once and kept while it is used, and the
// frame's triangles drawn with SDL_RenderGeometry. A string left unused for
// a few seconds' worth of frames is dropped, so a ticking clock does not
// pile up textures. The frame's still backdrop is drawn into a texture of
// the window's size when it changes, and that is copied every frame.
class SdlRenderer : public engine::render::RenderBackend {
public:
    // `fonts` is the folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf;
    // with `vsync` presents wait for the display's refresh. Throws
    // std::runtime_error when the renderer or the fonts cannot be made.
    SdlRenderer(SDL_Window* window, std::filesystem::path fonts, bool vsync = false);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    engine::Vector2 outputSize() const override;
    engine::render::TextImage text(std::string_view utf8, const engine::render::TextStyle& style) override;
    float textWidth(std::string_view utf8, const engine::render::TextStyle& style) override;
    engine::render::TextureId texture(const std::shared_ptr<const engine::Image>& image) override;
    void submit(const engine::render::DrawList& list, engine::Color background) override;

    // Runs the rasterising the submission queued (the renderer batches it).
    void flush();
    void present();
    // What the last submission drew.
    Pixels readPixels() const;

    std::size_t cachedTexts() const { return texts_.size(); }
    std::size_t cachedImages() const { return images_.size(); }
    // How many times the still backdrop has been drawn afresh.
    std::uint64_t backdropDraws() const { return backdropDraws_; }

private:
    struct TextKey {
        std::string text;
        engine::render::TextStyle style;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& key) const;
    };
    struct CachedText {
        engine::render::TextImage image;
        std::uint64_t lastUsed = 0;
    };

    TTF_Font* font(int pixelSize, bool bold);
    engine::render::TextureId adopt(SDL_Texture* texture);
    void release(engine::render::TextureId id);
    void blit(SDL_Texture* texture, const engine::render::Blit& blit);
    void clear(engine::Color background);
    void draw(const engine::render::DrawList& list, std::uint32_t first, std::uint32_t end);
    // Copies the list's still backdrop from its texture, drawing it there
    // first if it changed; false where render targets are missing.
    bool drawStillBackdrop(const engine::render::DrawList& list, engine::Color background);
    void dropUnusedTexts();
    void dropDeadImages();

    SDL_Renderer* renderer_ = nullptr;
    std::filesystem::path fonts_;
    std::map<std::pair<int, bool>, TTF_Font*> openFonts_;
    std::unordered_map<TextKey, CachedText, TextKeyHash> texts_;
    std::unordered_map<engine::render::TextureId, SDL_Texture*> textures_;
    // Keyed by the image's address; the weak pointer tells a dead image
    // from a new one that happens to reuse its address.
    struct CachedImage {
        std::weak_ptr<const engine::Image> image;
        engine::render::TextureId texture;
    };
    std::unordered_map<const engine::Image*, CachedImage> images_;
    engine::render::TextureId nextTexture_ = 1;
    std::uint64_t frame_ = 0;
    struct StillBackdrop {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t digest = 0;
        engine::Color background{0.0f};
        bool drawn = false;
    };
    StillBackdrop backdrop_;
    std::uint64_t backdropDraws_ = 0;
};

}  // namespace sdl
