/*
 * Turns a deck number into its folder on this device, chooses how that deck's files are read on
 * the platform, and does the small jobs behind both readings: decoding a PNG from the disk, and
 * spelling a path as a URL. The folder and the choice both depend on the deck's root, so they
 * agree on which decks are packaged.
 */
#include "decks/deck_paths.h"

#include <memory>

#include "decks/deck_files.h"
#include "engine/device.h"
#include "engine/png.h"
#include "engine/web_request.h"

namespace scopa {

std::string RitornaPrepath(engine::Device& device, int mazzo) {
    if (!deck_files::valido(mazzo)) return {};
    engine::Files& files = device.files();
    const std::filesystem::path& root = deck_files::radice(mazzo) == deck_files::Radice::AssetsPacchetto
                                            ? files.assetsPath()
                                            : files.persistentDataPath();
    return engine::Files::join(root, deck_files::cartella(mazzo)).string();
}

PercorsoLettura ScegliPercorso(engine::Platform platform, int mazzo) {
    const bool incorporato = deck_files::radice(mazzo) == deck_files::Radice::AssetsPacchetto;
    switch (platform) {
        case engine::Platform::Android: return incorporato ? PercorsoLettura::Richiesta : PercorsoLettura::Diretto;
        case engine::Platform::IOS: return PercorsoLettura::Diretto;
        case engine::Platform::Desktop: return PercorsoLettura::Richiesta;
    }
    return PercorsoLettura::Richiesta;
}

std::optional<engine::Picture> LoadPNG(engine::Device& device, const std::string& path) {
    std::error_code ec;
    // The error_code form keeps a failed lookup from throwing. A missing file returns none without
    // a log line, unlike one that does not decode, so callers who want it reported must log it
    // themselves.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::string error;
    std::optional<engine::Image> image = engine::readPng(path, error);
    if (!image) {
        device.log().warning("LoadPNG: " + error);
        return std::nullopt;
    }
    return engine::Picture::whole(std::make_shared<const engine::Image>(std::move(*image)),
                                  std::filesystem::path(path).filename().string());
}

std::string UrlDaPercorso(const std::string& path) {
    // A path such as "/dati/n_back.png" has no "://" and goes through fileUrl.
    return path.find("://") != std::string::npos ? path : engine::fileUrl(path);
}

}  // namespace scopa
