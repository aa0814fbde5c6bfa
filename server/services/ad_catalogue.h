#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace scopa::services {

// The house ads the ad service shows, as the build's generator listed them
// in the manifest ads.json of the ads folder: each picture or video by its
// file name in that folder, with what a client must know of it.
struct BannerAd {
    std::string file;
    int width = 0;
    int height = 0;
    std::string name;
};

struct InterstitialAd {
    std::string file;
    int width = 0;
    int height = 0;
    // Seconds the interstitial stays before the player may close it.
    int minSeconds = 0;
    std::string name;
};

struct RewardedAd {
    std::string file;
    // The video's length: a completion is refused before this has passed.
    double seconds = 0.0;
    std::string name;
};

class AdCatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AdCatalogue {
    std::vector<BannerAd> banners;
    std::vector<InterstitialAd> interstitials;
    std::vector<RewardedAd> rewarded;

    static constexpr const char* kManifest = "ads.json";

    // Reads `folder`/ads.json and checks every entry: a plain file name that
    // is a file of the folder, sizes and times within reason. Throws
    // AdCatalogueError naming the entry that is wrong.
    static AdCatalogue load(const std::filesystem::path& folder);
};

}  // namespace scopa::services
