/*
 * Fills one leaderboard row and records it in a list shared by the device's rows. The longer Init
 * does the same work first and then requests the picture, which arrives later through a callback.
 */
#include "profile/elemento_classifica.h"

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/web_client.h"
#include "services/services_config.h"
#include "table/utility.h"

namespace scopa {
namespace {

struct RowStatics {
    std::vector<engine::Ref<engine::GameObject>> rows;
};

}  // namespace

std::vector<engine::Ref<engine::GameObject>>& ElementoClassifica::ListaBottoni(engine::Device& device) {
    return device.statics<RowStatics>().rows;
}

void ElementoClassifica::Init(const std::string& place, const std::string& name, const std::string& score) {
    if (Posizione) Posizione->text = place;
    if (Nome) Nome->text = name + ".";
    if (Punteggio) Punteggio->text = score;
    // Each call appends, so a second Init on the same row would list it twice.
    ListaBottoni(device()).push_back(&gameObject());
}

void ElementoClassifica::Init(const std::string& place, const std::string& name, const std::string& score, const std::string& pictureUrl) {
    // The texts and the list entry come first, so a row whose address is refused below still shows
    // its place, name and score.
    Init(place, name, score);
    // The address comes with another player's row: it is fetched only from
    // the services themselves, never from a host or a file it might name.
    if (!::services::servicesConfig(device()).isOwnAddress(pictureUrl)) return;
    engine::WebRequest request = profilePictureRequest(pictureUrl);
    request.timeoutSeconds = 30.0;
    engine::webClient(device()).send(std::move(request), lifetime(), [this](const engine::WebResponse& response) {
        // A failed answer, or one without a picture, leaves both the stored picture and the icon
        // as they were.
        if (!response.succeeded() || !response.picture) return;
        picture_ = response.picture;
        if (icon) {
            icon->picture = *response.picture;
            icon->color = engine::kWhite;
        }
    });
}

}  // namespace scopa
