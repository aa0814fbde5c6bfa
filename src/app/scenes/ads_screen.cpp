#include "app/scenes/ads_screen.h"

#include <algorithm>

#include "app/scenes/ui_kit.h"
#include "engine/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/modal.h"
#include "engine/video/video_player.h"
#include "promo/ad_views.h"
#include "promo/ads_package.h"
#include "promo/house_ads_package.h"

namespace scopa {
namespace {

using namespace ui_kit;

// Over every page and the tables; under the toast (90), which tells the
// player when a video is not there.
constexpr int kAdsSortingOrder = 80;
constexpr engine::Color kCurtain{0.0f, 0.0f, 0.0f, 0.92f};
// The rewarded videos' frame, in reference units.
constexpr engine::Vector2 kVideoFrame{1280.0f, 720.0f};

class AdsCanvas : public engine::Component, public AdsScreen {
public:
    engine::Ref<engine::GameObject> banner;
    engine::Ref<engine::ui::Image> bannerPicture;

    void OnDestroy() override {
        AdsPlatform& platform = AdsPlatform::of(device());
        if (platform.screen == this) platform.screen = nullptr;
    }

    // The width the window shows of this canvas, in its units (one unit is a
    // banner picture's pixel): narrower than the reference in a tall window,
    // wider in a wide one.
    float visibleWidth() const {
        const auto* canvas = gameObject().getComponent<engine::ui::Canvas>();
        if (!canvas) return kVideoFrame.x;
        const engine::Vector2 screen = engine::ui::EventSystem::of(device()).screenSize();
        if (screen.x <= 0.0f || screen.y <= 0.0f) return canvas->referenceResolution.x;
        return screen.x / canvas->scaleFactor(screen);
    }

    int bannerWidth() const override { return static_cast<int>(visibleWidth()); }

    void showBanner(const engine::Picture& picture) override {
        if (!banner || !bannerPicture) return;
        bannerPicture->picture = picture;
        place(*banner, {0.5f, 0.0f}, {picture.rect.width, picture.rect.height}, {0, (kBannerStrip - picture.rect.height) / 2},
              {0.5f, 0.0f});
        banner->setActive(true);
    }

    // A line of light text on a dark pill, its pivot at `anchor`.
    engine::Text& caption(engine::GameObject& layer, std::string name, engine::Vector2 anchor, engine::Vector2 offset) {
        engine::GameObject& pill = place(panel(device(), std::move(name), layer, colors::kShade, false), anchor, {240, 44}, offset, anchor);
        engine::Text& text = label(device(), "Testo", pill, "", 20.0f, colors::kLight);
        stretch(text.gameObject());
        return text;
    }

    // Over everything, with the back key its own: the ad's view answers it,
    // the page or table beneath does not.
    engine::GameObject& adDialog(std::string name) {
        engine::GameObject& layer = dialog(device(), std::move(name), gameObject(), kCurtain);
        layer.getComponent<engine::ui::Modal>()->takesBackKey = true;
        return layer;
    }

    void hideBanner() override {
        if (banner) banner->setActive(false);
    }

    void showInterstitial(const engine::Picture& picture, double minSeconds, std::function<void()> closed) override {
        engine::GameObject& layer = adDialog("Interstitial");
        engine::ui::Image& image = stretch(area(device(), "Pubblicita", layer)).addComponent<engine::ui::Image>();
        image.picture = picture;
        image.preserveAspect = true;
        auto& view = layer.addComponent<InterstitialAd>();
        view.attesa = static_cast<float>(minSeconds);
        view.closed = std::move(closed);
        engine::ui::Button& close = button(device(), "Chiudi", layer, "Chiudi  X",
                                           callOn(engine::Ref<InterstitialAd>(&view), &InterstitialAd::Close), Style::Secondary,
                                           22.0f);
        place(close.gameObject(), {1.0f, 1.0f}, {150, 48}, {-20, -20}, {1.0f, 1.0f});
        view.chiudi = &close.gameObject();
        view.attesaTesto = &caption(layer, "AttesaChiudi", {1.0f, 1.0f}, {-20, -20});
    }

    void showRewardedVideo(const std::filesystem::path& video, std::function<void(bool)> finished) override {
        engine::GameObject& layer = adDialog("RewardedVideo");
        // The video's frame whole: at its size, or as wide as the window shows.
        const float width = std::min(kVideoFrame.x, visibleWidth());
        engine::GameObject& screen = place(area(device(), "Video", layer), {0.5f, 0.5f}, {width, width * kVideoFrame.y / kVideoFrame.x});
        auto& frames = screen.addComponent<engine::ui::RawImage>();
        auto& player = layer.addComponent<engine::VideoPlayer>();
        player.targetImage = &frames;
        player.setPath(video);
        auto& view = layer.addComponent<RewardedVideoAd>();
        view.player = &player;
        view.finished = std::move(finished);
        view.countdown = &caption(layer, "Ricompensa", {0.5f, 1.0f}, {0, -20});
        engine::ui::Button& close = button(device(), "Chiudi", layer, "Chiudi  X",
                                           callOn(engine::Ref<RewardedVideoAd>(&view), &RewardedVideoAd::Close),
                                           Style::Secondary, 22.0f);
        place(close.gameObject(), {1.0f, 1.0f}, {150, 48}, {-20, -20}, {1.0f, 1.0f});
    }
};

}  // namespace

void installAds(engine::Device& device) {
    AdsPlatform& platform = AdsPlatform::of(device);
    if (platform.screen || !engine::ui::EventSystem::attached(device)) return;
    engine::GameObject& layer = canvas(device, "CanvasAds", kAdsSortingOrder);
    device.world().dontDestroyOnLoad(layer);
    AdsCanvas& screen = layer.addComponent<AdsCanvas>();
    engine::GameObject& banner = area(device, "Banner", layer);
    engine::ui::Image& picture = banner.addComponent<engine::ui::Image>();
    picture.preserveAspect = true;
    banner.setActive(false);
    screen.banner = &banner;
    screen.bannerPicture = &picture;
    platform.screen = &screen;
    HouseAdsPackage::install(device);
}

}  // namespace scopa
