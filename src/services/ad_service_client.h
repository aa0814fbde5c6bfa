#pragma once

#include <functional>
#include <string>

#include "engine/device.h"
#include "engine/ref.h"
#include "services/player_service_client.h"

namespace services {

// An ad the ad service handed out (docs/services.md, "Ad service"): the
// address of its picture or video, at the services in use, and the
// impression that stands for this one showing.
struct AdOffer {
    std::string impression;
    std::string mediaUrl;
    int width = 0;
    int height = 0;
    int minSeconds = 0;    // interstitials: seconds before it may be closed
    double seconds = 0.0;  // rewarded videos: the video's length
};

// The client of the ad service on the player services in use: each request
// asynchronous, its answer or its error delivered on the frame loop unless
// the owner has gone. A media address that is not at those services is
// refused like a failed request, so that no answer can make the game fetch
// from another host. Per device.
class AdServiceClient {
public:
    using Offer = std::function<void(const AdOffer&)>;
    using Failure = std::function<void(const ServiceError&)>;

    explicit AdServiceClient(engine::Device& device) : device_(device) {}
    static AdServiceClient& of(engine::Device& device);

    void requestBanner(int width, const engine::Lifetime& owner, Offer onOffer, Failure onError);
    void requestInterstitial(const engine::Lifetime& owner, Offer onOffer, Failure onError);
    void requestRewarded(const engine::Lifetime& owner, Offer onOffer, Failure onError);
    // The rewarded video of `impression` was watched to its end: the
    // service's receipt, or its refusal.
    void complete(const std::string& impression, const engine::Lifetime& owner, std::function<void(const std::string& receipt)> onReceipt,
                  Failure onError);
    void declareConsent(const std::string& installId, bool personalised, const engine::Lifetime& owner,
                        std::function<void()> onStored, Failure onError);

private:
    void requestOffer(const std::string& path, const char* mediaField, const engine::Lifetime& owner, Offer onOffer,
                      Failure onError);

    engine::Device& device_;
};

}  // namespace services
