// sound-fx: synthesises the game's sound effects into a packaged-assets
// folder as WAV files. The build runs it once; the game only reads them.

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "common/output_folder.h"
#include "sound-fx/effects.h"
#include "sound-fx/wav.h"

namespace {

constexpr const char* kUsage =
    "usage: sound-fx --out DIR\n"
    "Writes the game's sound effects into DIR/Suoni/ as 16-bit mono WAV files.\n";

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const std::optional<std::filesystem::path> folder = asset_tools::outputFolder(argc, argv, "sound-fx", kUsage, status);
    if (!folder) return status;
    const std::filesystem::path& out = *folder;
    int written = 0;
    for (const sound_fx::Effect& effect : sound_fx::makeEffects()) {
        std::string error;
        if (!sound_fx::writeWav(out / "Suoni" / effect.file, effect.samples, error)) {
            std::cerr << "sound-fx: " << error << '\n';
            return 1;
        }
        ++written;
    }
    std::cout << "sound-fx: wrote " << written << " sounds to " << (out / "Suoni").string() << '\n';
    return 0;
}
