// sound-fx: synthesises the game's sound effects into a packaged-assets
// folder as WAV files. The build runs it once; the game only reads them.

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "effects.h"
#include "wav.h"

namespace {

constexpr const char* kUsage =
    "usage: sound-fx --out DIR\n"
    "Writes the game's sound effects into DIR/Suoni/ as 16-bit mono WAV files.\n";

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--help" || word == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (word == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::cerr << "sound-fx: unexpected argument '" << word << "'\n" << kUsage;
            return 2;
        }
    }
    if (out.empty()) {
        std::cerr << "sound-fx: --out DIR is required\n" << kUsage;
        return 2;
    }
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
