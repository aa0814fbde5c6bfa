// promo-art: the house ads and the promotional videos the services serve.
// Writes into DIR/ads/ the banners (several widths), the interstitials and
// the rewarded videos with the manifest the ad service reads (ads.json), and
// into DIR/promo/ the sponsor videos with their remote configuration: the
// allowed rows (Quorvix.json), the table's address (AllApps.json) and the
// table (sponsor.csv). The build runs it once; the services only read it.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/output_folder.h"
#include "engine/png.h"
#include "mp4-encoder/mp4_encoder.h"
#include "promo-art/ad_pictures.h"
#include "promo-art/art_kit.h"
#include "promo-art/promo_videos.h"
#include "promo-art/promoted_apps.h"

namespace {

constexpr const char* kUsage =
    "usage: promo-art --out DIR\n"
    "Writes the house ads into DIR/ads/ (banners, interstitials, rewarded videos\n"
    "and their manifest ads.json) and the sponsor videos with their table into\n"
    "DIR/promo/. The videos are encoded by the ffmpeg program (H.264 and AAC).\n";

// The adaptive banner's widths, each at the height an ad of that width has.
constexpr int kBannerSizes[][2] = {{320, 50}, {468, 60}, {728, 90}, {970, 90}};
constexpr const char* kDisplayAds[] = {"briscola", "settemezzo"};
constexpr const char* kRewardedAds[] = {"tressette", "briscola"};
constexpr int kInterstitialSize[2] = {1280, 720};
// Seconds an interstitial stays before it may be closed.
constexpr int kInterstitialMinimumSeconds = 3;
constexpr double kRewardedSeconds = 5.0;
constexpr double kSponsorSeconds = 6.0;

using nlohmann::json;
using promo_art::PromotedApp;

bool writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) std::cerr << "promo-art: cannot write " << file << '\n';
    return static_cast<bool>(out);
}

bool writePicture(const std::filesystem::path& file, const engine::Image& image) {
    std::string error;
    if (!engine::writePng(file, image, error)) {
        std::cerr << "promo-art: " << error << '\n';
        return false;
    }
    return true;
}

// Encodes the video and returns its length in seconds.
std::optional<double> writeVideo(const std::filesystem::path& file, const mp4_encoder::VideoPlan& plan) {
    std::string error;
    if (!mp4_encoder::encodeMp4(plan, file, error)) {
        std::cerr << "promo-art: " << file.filename().string() << ": " << error << '\n';
        return std::nullopt;
    }
    return static_cast<double>(plan.frameCount) / plan.framesPerSecond;
}

bool writeAds(const std::filesystem::path& folder) {
    json manifest{{"banners", json::array()}, {"interstitials", json::array()}, {"rewarded", json::array()}};
    for (const char* key : kDisplayAds) {
        const PromotedApp& app = promo_art::promotedApp(key);
        for (const auto& [width, height] : kBannerSizes) {
            const std::string file = "banner-" + std::string(key) + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
            if (!writePicture(folder / file, promo_art::paintBanner(app, width, height))) return false;
            manifest["banners"].push_back({{"file", file}, {"width", width}, {"height", height}, {"name", app.name}});
        }
        const std::string file = "interstitial-" + std::string(key) + ".png";
        if (!writePicture(folder / file, promo_art::paintInterstitial(app, kInterstitialSize[0], kInterstitialSize[1]))) return false;
        manifest["interstitials"].push_back({{"file", file},
                                             {"width", kInterstitialSize[0]},
                                             {"height", kInterstitialSize[1]},
                                             {"min_seconds", kInterstitialMinimumSeconds},
                                             {"name", app.name}});
    }
    for (const char* key : kRewardedAds) {
        const PromotedApp& app = promo_art::promotedApp(key);
        const std::string file = "rewarded-" + std::string(key) + ".mp4";
        const auto seconds = writeVideo(folder / file, promo_art::promoVideo(app, kRewardedSeconds, true));
        if (!seconds) return false;
        manifest["rewarded"].push_back({{"file", file}, {"seconds", *seconds}, {"name", app.name}});
    }
    return writeText(folder / "ads.json", manifest.dump(2) + "\n");
}

// The sponsor videos keep their index at the end of the file, as ffmpeg
// writes it by default: a player must cope with that from any server.
bool writePromo(const std::filesystem::path& folder) {
    std::string table = "Nome,Video,Android,iOS,Lingua\n";
    std::string allowed;
    int row = 0;
    for (const PromotedApp& app : promo_art::promotedApps()) {
        const std::string video = std::string(app.key) + ".mp4";
        if (!writeVideo(folder / video, promo_art::promoVideo(app, kSponsorSeconds, false))) return false;
        table += std::string(app.name) + "," + video + "," + app.androidStore + "," + app.otherStore + "," + app.language + "\n";
        allowed += (allowed.empty() ? "" : "|") + std::to_string(++row);
    }
    // Both values are JSON strings, as a realtime database answers them;
    // the table's address is relative to the folder they are served from.
    return writeText(folder / "sponsor.csv", table) && writeText(folder / "Quorvix.json", json(allowed).dump() + "\n") &&
           writeText(folder / "AllApps.json", json("sponsor.csv").dump() + "\n");
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const std::optional<std::filesystem::path> out = asset_tools::outputFolder(argc, argv, "promo-art", kUsage, status);
    if (!out) return status;
    std::error_code error;
    for (const char* sub : {"ads", "promo"}) {
        std::filesystem::create_directories(*out / sub, error);
        if (error) {
            std::cerr << "promo-art: cannot make " << (*out / sub) << ": " << error.message() << '\n';
            return 1;
        }
    }
    const bool written = writeAds(*out / "ads") && writePromo(*out / "promo");
    promo_art::releaseArt();
    return written ? 0 : 1;
}
