// card-art: draws the four built-in decks (41 pictures each) and the table
// backgrounds into a packaged-assets folder. The build runs it once; the
// game only reads what it wrote.

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "card-art/backgrounds.h"
#include "card-art/card_back.h"
#include "card-art/card_face.h"
#include "common/output_folder.h"
#include "decks/deck_files.h"
#include "decks/table_backgrounds.h"
#include "engine/png.h"

namespace {

constexpr const char* kUsage =
    "usage: card-art --out DIR\n"
    "Writes the 41 card pictures of each built-in deck (Piacentine, Napoletane,\n"
    "Siciliane, Francesi) into DIR/<deck>/ and the table backgrounds into\n"
    "DIR/Sfondi/, as PNG files.\n";

bool write(const std::filesystem::path& file, const engine::Image& image, int& written) {
    std::string error;
    if (!engine::writePng(file, image, error)) {
        std::cerr << "card-art: " << error << '\n';
        return false;
    }
    ++written;
    return true;
}

bool paintAll(const std::filesystem::path& out, int& written) {
    using namespace scopa;
    for (int deck = 0; deck < deck_files::kMazziIncorporati; ++deck) {
        const std::filesystem::path folder = out / deck_files::cartella(deck);
        for (int index = 0; index < deck_files::kFacce; ++index) {
            const engine::Image face = card_art::paintFace(deck, index);
            if (!write(folder / deck_files::fronte(deck, index), face, written)) return false;
        }
        if (!write(folder / deck_files::retro(deck), card_art::paintBack(deck), written)) return false;
    }
    const std::filesystem::path backgrounds = out / table_backgrounds::kCartella;
    for (int index = 0; index < table_backgrounds::kSfondi; ++index) {
        const engine::Image backdrop = card_art::paintBackdrop(index);
        const engine::Image felt = card_art::paintFelt(index);
        if (!write(backgrounds / table_backgrounds::sfondo(index), backdrop, written)) return false;
        if (!write(backgrounds / table_backgrounds::tappeto(index), felt, written)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const std::optional<std::filesystem::path> folder = asset_tools::outputFolder(argc, argv, "card-art", kUsage, status);
    if (!folder) return status;
    const std::filesystem::path& out = *folder;
    const auto start = std::chrono::steady_clock::now();
    int written = 0;
    const bool ok = paintAll(out, written);
    // Drop the font caches, so that leak checkers see only our own memory.
    cairo_debug_reset_static_data();
    FcFini();
    if (!ok) return 1;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::cout << "card-art: wrote " << written << " pictures to " << out.string() << " in " << took.count() << " s\n";
    return 0;
}
