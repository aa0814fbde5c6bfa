/*
 * Turns the HTTP requests under /ads/ and /promo/ into calls of the ad service and the two file
 * servers, and its results into JSON. handle() picks the request by method and path; each private
 * method checks its input first, then calls the service, then names the fields of the answer.
 * Refusals leave as thrown ApiErrors, for the caller of handle() to turn into an answer. The base
 * address must be set before ads are handed out, since their picture and video addresses are built
 * on it.
 */
#include "ads_api.h"

#include "api_error.h"
#include "api_fields.h"

namespace scopa::services {
namespace {

using namespace api_fields;

// Wider than any screen a banner is asked for.
constexpr std::int64_t kMaxBannerWidth = 10000;

// Install ids have the same form as impression ids, so a change to isImpressionId changes which
// installs may declare consent.
bool isInstallId(std::string_view text) { return isImpressionId(text); }

}  // namespace

AdsApi::AdsApi(AdService& ads, ServedFiles adMedia, ServedFiles promo)
    : ads_(ads), adMedia_(std::move(adMedia)), promo_(std::move(promo)) {}

bool AdsApi::handles(std::string_view path) { return path.starts_with("/ads/") || path.starts_with(kPromoPrefix); }

ApiResponse AdsApi::handle(const ApiRequest& request) {
    const std::string_view path = request.path;
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";
    if (get && path == "/ads/banner") return banner(request);
    if (get && path == "/ads/interstitial") return interstitial(request);
    if (get && path == "/ads/rewarded") return rewarded(request);
    if (post && path == "/ads/rewarded/complete") return complete(request);
    if (post && path == "/ads/consent") return consent(request);
    // The file servers get the path without its prefix: /ads/media/a.png asks adMedia_ for a.png.
    // The requested range goes along, so a part of a video can be asked for.
    if (get && path.starts_with(kMediaPrefix)) return adMedia_.serve(path.substr(kMediaPrefix.size()), request.range);
    if (get && path.starts_with(kPromoPrefix)) return promo_.serve(path.substr(kPromoPrefix.size()), request.range);
    throw notFound("no such request: " + request.method + " " + request.path);
}

// Until setPublicUrl is called the base is empty and the address is only a path, such as
// /ads/media/a.png.
std::string AdsApi::mediaUrl(const std::string& file) const { return publicUrl_ + std::string(kMediaPrefix) + file; }

ApiResponse AdsApi::banner(const ApiRequest& request) {
    const std::int64_t width = integerQuery(request, "width", 0);
    // The default of 0 lies outside the range, so a missing width is refused here as well. The
    // upper bound also makes the cast to int below lossless.
    if (width < 1 || width > kMaxBannerWidth) throw badRequest("width must be a whole number of pixels from 1 to 10000");
    const ServedAd ad = ads_.banner(static_cast<int>(width));
    return jsonAnswer({{"impression", ad.impression}, {"picture", mediaUrl(ad.file)}, {"width", ad.width}, {"height", ad.height}});
}

ApiResponse AdsApi::interstitial(const ApiRequest&) {
    const ServedAd ad = ads_.interstitial();
    return jsonAnswer({{"impression", ad.impression},
                       {"picture", mediaUrl(ad.file)},
                       {"width", ad.width},
                       {"height", ad.height},
                       {"min_seconds", ad.minSeconds}});
}

ApiResponse AdsApi::rewarded(const ApiRequest&) {
    const ServedAd ad = ads_.rewarded();
    return jsonAnswer({{"impression", ad.impression}, {"video", mediaUrl(ad.file)}, {"seconds", ad.seconds}});
}

ApiResponse AdsApi::complete(const ApiRequest& request) {
    const std::string impression = stringField(parseBody(request.body), "impression");
    // The form is checked before the lookup, so a malformed id is a bad request, while a
    // well-formed one that the book does not know gets a 404.
    if (!isImpressionId(impression)) throw badRequest("impression must be 32 lower-case hexadecimal digits");
    const CompletionReceipt receipt = ads_.complete(impression);
    return jsonAnswer({{"receipt", receipt.receipt}, {"impression", receipt.impression}, {"completed_at", receipt.completedAtMs}});
}

ApiResponse AdsApi::consent(const ApiRequest& request) {
    const Json body = parseBody(request.body);
    const std::string installId = stringField(body, "install_id");
    if (!isInstallId(installId)) throw badRequest("install_id must be 32 lower-case hexadecimal digits");
    const auto personalised = body.find("personalised");
    // There is no default for consent: a missing value is refused like one of another type. The
    // type has to be settled before get<bool>, which throws on anything but a boolean.
    if (personalised == body.end() || !personalised->is_boolean()) throw badRequest("personalised must be true or false");
    ads_.declareConsent(installId, personalised->get<bool>());
    return jsonAnswer({{"install_id", installId}, {"personalised", personalised->get<bool>()}});
}

}  // namespace scopa::services
