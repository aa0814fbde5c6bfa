#pragma once

#include <string>
#include <string_view>

#include "ad_service.h"
#include "api.h"
#include "served_files.h"

namespace scopa::services {

// The requests of the ad service and of the promotion folder
// (docs/services.md, "Ads" and "Promotion"): house ads with their
// impressions, completion receipts for rewarded videos, the declared
// consent, the ads' pictures and videos, and the sponsor videos with their
// remote configuration. Answers JSON like the other services, except the
// files, which go as they are.
class AdsApi {
public:
    AdsApi(AdService& ads, ServedFiles adMedia, ServedFiles promo);

    // True for the paths this handles: /ads/... and /promo/...
    static bool handles(std::string_view path);
    // Throws ApiError for what it refuses.
    ApiResponse handle(const ApiRequest& request);

    // The base of the addresses handed out; set once the server knows it.
    void setPublicUrl(std::string url) { publicUrl_ = std::move(url); }

    static constexpr std::string_view kMediaPrefix = "/ads/media/";
    static constexpr std::string_view kPromoPrefix = "/promo/";

private:
    ApiResponse banner(const ApiRequest& request);
    ApiResponse interstitial(const ApiRequest& request);
    ApiResponse rewarded(const ApiRequest& request);
    ApiResponse complete(const ApiRequest& request);
    ApiResponse consent(const ApiRequest& request);
    std::string mediaUrl(const std::string& file) const;

    AdService& ads_;
    ServedFiles adMedia_;
    ServedFiles promo_;
    std::string publicUrl_;
};

}  // namespace scopa::services
