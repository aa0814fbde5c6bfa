/*
 * Snaps a scrolled list to its nearest row, requests its scores, collects row templates and shows
 * the player's picture. Scores and pictures come back later through callbacks, so askForTopList
 * only starts the reading and Playfab's lists fill afterwards. Snapping does nothing until
 * leaderboardPopulated is set, which keeps it off rows still being built.
 */
#include "profile/leaderboard_rows.h"

#include <algorithm>
#include <cmath>

#include "engine/device.h"
#include "engine/web_client.h"
#include "profile/playfab.h"
#include "services/player_service_client.h"
#include "services/services_config.h"
#include "table/utility.h"

namespace scopa {

Snap snapTowardsNearest(const std::vector<engine::Vector2>& rowPositions, float contentY, float snapSpeed, float deltaTime) {
    Snap snap{0, contentY};
    // With no rows the content stays where it is, and rowPositions[0] below is never read.
    if (rowPositions.empty()) return snap;
    float nearest = std::abs(rowPositions[0].y - contentY);
    for (std::size_t i = 1; i < rowPositions.size(); ++i) {
        const float distance = std::abs(rowPositions[i].y - contentY);
        if (distance < nearest) {
            nearest = distance;
            snap.row = static_cast<int>(i);
        }
    }
    const float t = std::clamp(snapSpeed * deltaTime, 0.0f, 1.0f);
    // With snapSpeed 8 and a step of 0.02 s, t is 0.16 and eased about 0.069, so a row 100 units
    // away is approached by about 6.9. The clamp above stops a long step from overshooting: at t =
    // 1 the content lands on the row.
    const float eased = t * t * (3.0f - 2.0f * t);
    snap.contentY = contentY + (rowPositions[static_cast<std::size_t>(snap.row)].y - contentY) * eased;
    return snap;
}

void snapContent(LeaderboardRows& rows, engine::Transform& content, double fixedDeltaTime) {
    if (!rows.leaderboardPopulated) return;
    const engine::Vector3 place = content.localPosition();
    const Snap snap = snapTowardsNearest(rows.rowPositions, place.y, rows.snapSpeed, static_cast<float>(fixedDeltaTime));
    rows.selectedPanID = snap.row;
    content.setLocalPosition({0.0f, snap.contentY, place.z});
}

void askForTopList(engine::Device& device, const std::string& statistic) {
    Playfab* playfab = Playfab::instance(device);
    if (playfab == nullptr) return;
    // Emptied before asking, so that entries of an earlier list cannot pass for the new answer.
    playfab->PlayersName.clear();
    playfab->PlayersScore.clear();
    playfab->GetCurrentScoreOnLeaderboard(statistic);
    playfab->GetPlayersFromLeaderboard(statistic);
}

void loadRowTemplates(engine::Device& device, LeaderboardRows& rows) {
    rows.templates = device.templates().inFolder(kRowTemplateFolder);
    if (rows.templates.empty()) {
        device.log().warning(std::string("top list: no row templates in ") + kRowTemplateFolder + "; no rows are built");
    }
}

void showOwnPicture(engine::Component& owner, const engine::Ref<engine::ui::Image>& image, std::optional<engine::Picture>& shown) {
    engine::Device& device = owner.device();
    Playfab* playfab = Playfab::instance(device);
    if (playfab == nullptr) return;
    if (playfab->yourImage) {
        shown = playfab->yourImage;
        if (image) image->picture = *playfab->yourImage;
        return;
    }
    const std::string& url = playfab->currentUserUrlProfilePicture;
    if (!::services::PlayerServiceClient::of(device).IsClientLoggedIn() || !::services::servicesConfig(device).isOwnAddress(url)) return;
    // The callback writes through the reference `shown`, so that variable must live as long as the
    // owner's lifetime, to which the request is tied.
    engine::webClient(device).send(profilePictureRequest(url), owner.lifetime(), [&device, &shown, image](const engine::WebResponse& response) {
        if (!response.succeeded() || !response.picture) return;
        shown = response.picture;
        if (image) {
            image->picture = *response.picture;
            image->color = engine::kWhite;
        }
        // Looked up again because the download ends later, when the instance may no longer be
        // there.
        if (Playfab* keeper = Playfab::instance(device)) keeper->yourImage = response.picture;
    });
}

}  // namespace scopa
