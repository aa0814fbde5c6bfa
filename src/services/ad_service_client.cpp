/*
 * Turns each ad request or report into one callServices call, and the JSON text of its answer into
 * a typed result or a ServiceError. The three offer requests differ only in path and in the field
 * that holds the media address, so requestOffer does the parsing and checking for them all. An
 * answer that arrives without what the caller needs goes to the same onError as a failed call. A
 * device's client is made at first use and kept among that device's statics.
 */
#include "services/ad_service_client.h"

#include <nlohmann/json.hpp>

#include "services/service_call.h"
#include "services/services_config.h"

namespace services {
namespace {

using Json = nlohmann::json;

struct ClientSlot {
    std::unique_ptr<AdServiceClient> client;
};

// A missing field and one that is not a string both give an empty string, so callers have a single
// test for an unusable value and get never meets a wrong type.
std::string textOf(const Json& answer, const char* name) {
    const auto it = answer.find(name);
    return it != answer.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Integers and fractions both count as numbers: 320 gives 320.0, while the string "320" or a
// missing field gives 0.0.
double numberOf(const Json& answer, const char* name) {
    const auto it = answer.find(name);
    return it != answer.end() && it->is_number() ? it->get<double>() : 0.0;
}

}  // namespace

AdServiceClient& AdServiceClient::of(engine::Device& device) {
    auto& slot = device.statics<ClientSlot>();
    if (!slot.client) slot.client = std::make_unique<AdServiceClient>(device);
    return *slot.client;
}

void AdServiceClient::requestOffer(const std::string& path, const char* mediaField, const engine::Lifetime& owner, Offer onOffer,
                                   Failure onError) {
    // The handler runs after this function has returned. Capturing this reference by reference
    // binds to the device object itself, not to the local name, so the device must outlive the
    // call but the handler needs nothing of the client.
    engine::Device& device = device_;
    callServices(device_, "GET", path, "", {}, owner,
                 [&device, mediaField, onOffer = std::move(onOffer), onError](const std::string& text) {
                     // With exceptions off, malformed text gives a discarded value, which is not
                     // an object; the offer then stays empty and takes the first error branch.
                     const Json answer = Json::parse(text, nullptr, false);
                     AdOffer offer;
                     if (answer.is_object()) {
                         offer.impression = textOf(answer, "impression");
                         offer.mediaUrl = textOf(answer, mediaField);
                         offer.width = static_cast<int>(numberOf(answer, "width"));
                         offer.height = static_cast<int>(numberOf(answer, "height"));
                         offer.minSeconds = static_cast<int>(numberOf(answer, "min_seconds"));
                         offer.seconds = numberOf(answer, "seconds");
                     }
                     // Only these two fields are required; sizes and times that are missing stay
                     // 0. The handler gets the text alone, so 200 is filled in here to mark an
                     // answer that came but cannot be used.
                     if (offer.impression.empty() || offer.mediaUrl.empty()) {
                         if (onError) onError({200, "the ad service's answer has no impression or no address"});
                     } else if (!servicesConfig(device).isOwnAddress(offer.mediaUrl)) {
                         if (onError) onError({200, "the ad's address is not at the services in use"});
                     } else {
                         // onOffer is called without a test, so it must hold a function; onError
                         // may be empty in this handler.
                         onOffer(offer);
                     }
                 },
                 onError);
}

void AdServiceClient::requestBanner(int width, const engine::Lifetime& owner, Offer onOffer, Failure onError) {
    requestOffer("/ads/banner?width=" + std::to_string(width), "picture", owner, std::move(onOffer), std::move(onError));
}

void AdServiceClient::requestInterstitial(const engine::Lifetime& owner, Offer onOffer, Failure onError) {
    requestOffer("/ads/interstitial", "picture", owner, std::move(onOffer), std::move(onError));
}

void AdServiceClient::requestRewarded(const engine::Lifetime& owner, Offer onOffer, Failure onError) {
    requestOffer("/ads/rewarded", "video", owner, std::move(onOffer), std::move(onError));
}

void AdServiceClient::complete(const std::string& impression, const engine::Lifetime& owner,
                               std::function<void(const std::string&)> onReceipt, Failure onError) {
    callServices(device_, "POST", "/ads/rewarded/complete", Json{{"impression", impression}}.dump(), {}, owner,
                 [onReceipt = std::move(onReceipt), onError](const std::string& text) {
                     const Json answer = Json::parse(text, nullptr, false);
                     // A receipt that is missing, empty or not a string ends in onError, so
                     // onReceipt is never given an empty one.
                     const std::string receipt = answer.is_object() ? textOf(answer, "receipt") : std::string();
                     if (receipt.empty()) {
                         if (onError) onError({200, "the ad service's answer has no receipt"});
                     } else {
                         onReceipt(receipt);
                     }
                 },
                 onError);
}

void AdServiceClient::declareConsent(const std::string& installId, bool personalised, const engine::Lifetime& owner,
                                     std::function<void()> onStored, Failure onError) {
    // The answer's text is ignored: a successful call is itself the confirmation. No handler here
    // keeps onError, so it can be moved.
    callServices(device_, "POST", "/ads/consent", Json{{"install_id", installId}, {"personalised", personalised}}.dump(), {},
                 owner, [onStored = std::move(onStored)](const std::string&) {
                     if (onStored) onStored();
                 },
                 std::move(onError));
}

}  // namespace services
