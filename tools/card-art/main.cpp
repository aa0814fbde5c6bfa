// card-art: draws the four built-in decks (41 pictures each) and the table
// backgrounds into a packaged-assets folder, and packs the eight
// downloadable decks into one zip archive each, in a folder of their own
// that the player services serve. The build runs it once; the game only
// reads what it wrote.

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "card-art/backgrounds.h"
#include "card-art/card_back.h"
#include "card-art/card_face.h"
#include "card-art/deck_archive.h"
#include "common/output_folder.h"
#include "decks/deck_files.h"
#include "decks/table_backgrounds.h"
#include "engine/png.h"

namespace {

constexpr const char* kUsage =
    "usage: card-art --out DIR --archives DIR\n"
    "Writes the 41 card pictures of each built-in deck (Piacentine, Napoletane,\n"
    "Siciliane, Francesi) into --out DIR/<deck>/ and the table backgrounds into\n"
    "--out DIR/Sfondi/, as PNG files, and the 41 pictures of each downloadable\n"
    "deck (4 Triestine to 11 Sarde) at the root of one zip archive each,\n"
    "--archives DIR/4.zip to 11.zip.\n";

// Reports its own failure on stderr, so callers only pass the false on. The count goes up only
// once the file is written.
bool write(const std::filesystem::path& file, const engine::Image& image, int& written) {
    std::string error;
    if (!engine::writePng(file, image, error)) {
        std::cerr << "card-art: " << error << '\n';
        return false;
    }
    ++written;
    return true;
}

// The deck's 41 pictures, encoded, into `archives`/<deck>.zip.
bool packDeck(int deck, const std::filesystem::path& archives, int& written) {
    using namespace scopa;
    // All the encoded pictures of a deck are held in memory here until the archive is written in
    // one go.
    std::vector<card_art::ArchivedFile> files;
    std::string error;
    // Encodes one picture and queues it under its name in the archive. The error string is
    // captured by reference and shared with the steps below, which go by it to tell whether to
    // carry on.
    const auto add = [&](std::string name, const engine::Image& image) {
        std::vector<std::uint8_t> png;
        if (!engine::encodePng(image, png, error)) return false;
        files.emplace_back(std::move(name), std::move(png));
        // Counts a picture once it is encoded, before its archive exists. A failed archive
        // therefore leaves the count too high, but main prints it only when everything succeeded.
        ++written;
        return true;
    };
    for (int index = 0; index < deck_files::kFacce; ++index) {
        if (!add(deck_files::fronte(deck, index), card_art::paintFace(deck, index))) break;
    }
    // The break above leaves only the loop, so the back and the archive each check that no error
    // has been recorded. One failed picture means no call to write that deck's zip.
    if (error.empty()) add(deck_files::retro(deck), card_art::paintBack(deck));
    if (error.empty()) card_art::writeDeckArchive(archives / (std::to_string(deck) + ".zip"), files, error);
    if (!error.empty()) std::cerr << "card-art: deck " << deck << ": " << error << '\n';
    return error.empty();
}

bool paintAll(const std::filesystem::path& out, const std::filesystem::path& archives, int& written,
              std::chrono::duration<double>& decksTook) {
    using namespace scopa;
    const auto start = std::chrono::steady_clock::now();
    // Downloadable decks take the numbers from kMazziIncorporati up to kMazzi - 1, the built-in
    // ones those below. The first failure ends the whole run, and what was written before it stays
    // on disk.
    for (int deck = deck_files::kMazziIncorporati; deck < deck_files::kMazzi; ++deck) {
        if (!packDeck(deck, archives, written)) return false;
    }
    for (int deck = 0; deck < deck_files::kMazziIncorporati; ++deck) {
        const std::filesystem::path folder = out / deck_files::cartella(deck);
        for (int index = 0; index < deck_files::kFacce; ++index) {
            const engine::Image face = card_art::paintFace(deck, index);
            if (!write(folder / deck_files::fronte(deck, index), face, written)) return false;
        }
        if (!write(folder / deck_files::retro(deck), card_art::paintBack(deck), written)) return false;
    }
    // Taken before the backgrounds, so it covers the zipped and the built-in decks alone. With 41
    // pictures a deck, the count stands at 8 * 41 + 4 * 41 = 492 here, and each background then
    // adds two.
    decksTook = std::chrono::steady_clock::now() - start;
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
    // The folders are read back by position, in the order the options are listed here: 0 for
    // --out, 1 for --archives. Without them, status is the exit code.
    const auto folders = asset_tools::outputFolders(argc, argv, "card-art", kUsage, {"--out", "--archives"}, status);
    if (!folders) return status;
    const std::filesystem::path& out = (*folders)[0];
    const auto start = std::chrono::steady_clock::now();
    int written = 0;
    std::chrono::duration<double> decksTook{};
    // The result is kept rather than acted on at once, so that the font caches are dropped after a
    // failed run too.
    const bool ok = paintAll(out, (*folders)[1], written, decksTook);
    // Drop the font caches, so that leak checkers see only our own memory.
    cairo_debug_reset_static_data();
    // Comes after the cairo reset, since cairo's own caches can hold fontconfig objects. Nothing
    // may draw text after this point.
    FcFini();
    if (!ok) return 1;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::cout << "card-art: wrote " << written << " pictures to " << out.string() << " and " << (*folders)[1].string()
              << " in " << took.count() << " s (the twelve decks " << decksTook.count() << " s)\n";
    return 0;
}
