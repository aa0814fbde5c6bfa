// icons: draws the game's notification icons into a packaged-assets folder:
// the application icon that a reminder shows large, and the message glyph it
// shows small (in white: the reminders tint it).

#include <filesystem>
#include <iostream>
#include <numbers>
#include <optional>
#include <string>

#include <cairo.h>

#include "card-art/canvas.h"
#include "common/output_folder.h"
#include "engine/png.h"

namespace {

constexpr const char* kUsage =
    "usage: icons --out DIR\n"
    "Writes the notification icons app_icon.png (128 x 128) and message.png\n"
    "(64 x 64, white on transparent) into DIR/Icone/.\n";

using card_art::Rgb;

constexpr Rgb kFelt = Rgb::hex(0x10542f);
constexpr Rgb kCard = Rgb::hex(0xf7f1e1);
constexpr Rgb kGold = Rgb::hex(0xf2c447);
constexpr Rgb kGoldDark = Rgb::hex(0x9c7416);

// A face-up card on the felt with one coin on it: the seven of coins is the
// game's most wanted card, and a coin reads at any size.
engine::Image appIcon() {
    card_art::Canvas canvas(128, 128);
    cairo_t* cr = canvas.cr();
    card_art::roundedRectangle(cr, 4, 4, 120, 120, 24);
    card_art::setColour(cr, kFelt);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 64, 64);
    cairo_rotate(cr, -0.12);
    card_art::roundedRectangle(cr, -32, -46, 64, 92, 8);
    card_art::fillAndStroke(cr, kCard, kGold, 4);
    cairo_arc(cr, 0, 0, 22, 0, 2 * std::numbers::pi);
    card_art::fillAndStroke(cr, kGold, kGoldDark, 3);
    cairo_arc(cr, 0, 0, 12, 0, 2 * std::numbers::pi);
    card_art::setColour(cr, kGoldDark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
    return canvas.image();
}

// A speech bubble with three dots cut out of it.
engine::Image messageGlyph() {
    card_art::Canvas canvas(64, 64);
    cairo_t* cr = canvas.cr();
    card_art::roundedRectangle(cr, 6, 10, 52, 36, 12);
    cairo_move_to(cr, 16, 44);
    cairo_line_to(cr, 12, 58);
    cairo_line_to(cr, 30, 44);
    cairo_close_path(cr);
    card_art::setColour(cr, {1.0, 1.0, 1.0});
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (const double x : {20.0, 32.0, 44.0}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, 28, 4, 0, 2 * std::numbers::pi);
    }
    cairo_fill(cr);
    return canvas.image();
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const std::optional<std::filesystem::path> out = asset_tools::outputFolder(argc, argv, "icons", kUsage, status);
    if (!out) return status;
    const std::filesystem::path folder = *out / "Icone";
    for (const auto& [name, image] : {std::pair{"app_icon.png", appIcon()}, std::pair{"message.png", messageGlyph()}}) {
        std::string error;
        if (!engine::writePng(folder / name, image, error)) {
            std::cerr << "icons: " << error << '\n';
            return 1;
        }
    }
    cairo_debug_reset_static_data();
    std::cout << "icons: wrote 2 icons to " << folder.string() << "\n";
    return 0;
}
