#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/picture.h"
#include "engine/ref.h"
#include "engine/space/math.h"
#include "engine/space/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace scopa {

// What the scrolling top-list components share: the row templates, the
// rows made and their scroll positions, and the snapping of the list to the
// row nearest to where it was left.
struct LeaderboardRows {
    int nPlayers = 20;
    int panelOffset = 10;
    float snapSpeed = 8.0f;
    // Every row template of the resource folder "leaderboard/", in the order found.
    std::vector<std::string> templates;
    std::vector<engine::Ref<engine::GameObject>> rows;
    std::vector<engine::Vector2> rowPositions;
    int selectedPanID = 0;
    bool leaderboardPopulated = false;
};

// The row whose scroll position is nearest to `contentY` (the lower index
// on a tie), and the content's new vertical place after one physics step of
// `deltaTime` towards it, by a smooth step with factor snapSpeed × deltaTime.
struct Snap {
    int row = 0;
    float contentY = 0.0f;
};
Snap snapTowardsNearest(const std::vector<engine::Vector2>& rowPositions, float contentY, float snapSpeed, float deltaTime);

// One physics step of a list whose rows are built: snaps `content` (the
// scrolled object) towards the nearest row and sets its horizontal place to 0.
void snapContent(LeaderboardRows& rows, engine::Transform& content, double fixedDeltaTime);

// Empties Playfab's last top list and asks anew for the player's value of
// `statistic` and its top list; nothing without a Playfab.
void askForTopList(engine::Device& device, const std::string& statistic);

// The resource folder the row templates are taken from.
inline constexpr const char* kRowTemplateFolder = "leaderboard/";
// Takes every row template of that folder into `rows`, in the order found;
// a folder with none is logged, and leaves the list without rows.
void loadRowTemplates(engine::Device& device, LeaderboardRows& rows);

// Shows the player's own picture: the one Playfab holds, or else (when the
// service login is active and the address is known) a download that Playfab
// then keeps for later screens.
void showOwnPicture(engine::Component& owner, const engine::Ref<engine::ui::Image>& image, std::optional<engine::Picture>& shown);

}  // namespace scopa
