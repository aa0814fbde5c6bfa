/*
 * Asks for the top list at start, then waits in Update until the scores and the row templates are
 * both there and builds the rows once. The scores come from the Playfab instance, and
 * leaderboardPopulated stops a second build. The physics step runs the snapping.
 */
#include "profile/leaderboard_manager.h"

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/idle.h"
#include "engine/time.h"
#include "engine/ui/rect_transform.h"
#include "profile/playfab.h"

namespace scopa {
namespace {

constexpr const char* kClassifica = "Classifica";
const engine::Vector3 kFirstRowPlace{525.0f, -170.0f, 0.0f};

// Searches depth first and returns at the first child with the tag, even when that child has no
// Text, in which case the result is null.
engine::Text* textTagged(engine::GameObject& row, std::string_view tag) {
    for (engine::GameObject* child : row.children()) {
        if (child->compareTag(tag)) return child->getComponent<engine::Text>();
        if (auto* deeper = textTagged(*child, tag)) return deeper;
    }
    return nullptr;
}

}  // namespace

void LeaderboardManager::Start() {
    askForTopList(device(), kClassifica);
    loadRowTemplates(device(), *this);
    showOwnPicture(*this, imgYourProfile, ownPicture_);
}

// costruisciRighe relies on this check: it uses the Playfab instance without a null test and
// subtracts 1 from the template count, which would wrap round on an empty list.
bool LeaderboardManager::rowsToBuild() const {
    const Playfab* playfab = Playfab::instance(device());
    return !leaderboardPopulated && !templates.empty() && playfab != nullptr && !playfab->PlayersScore.empty();
}

void LeaderboardManager::Update() {
    if (rowsToBuild()) costruisciRighe();
}

void LeaderboardManager::costruisciRighe() {
    Playfab& playfab = *Playfab::instance(device());
    const std::vector<std::string> names = playfab.PlayersName;
    const std::vector<int> scores = playfab.PlayersScore;
    float firstHeight = 0.0f;
    engine::Vector3 previous = kFirstRowPlace;
    for (std::size_t i = 0; i < scores.size() && i < names.size() && static_cast<int>(i) < nPlayers; ++i) {
        // The first four rows take templates 0 to 3 and later ones reuse 3, capped at the last
        // template loaded: with only two, the third row takes template 1.
        const std::size_t which = std::min<std::size_t>(i < 4 ? i : 3, templates.size() - 1);
        engine::GameObject* row = device().instantiate(templates[which]);
        if (row == nullptr) continue;
        row->setParent(&gameObject(), false);
        // Rows 1 to 4 show the place their templates carry.
        if (i >= 4) {
            if (auto* position = textTagged(*row, "position")) position->text = std::to_string(i + 1);
        }
        if (playfab.currentScore > 0 && txtCurrentScore) txtCurrentScore->text = std::to_string(playfab.currentScore);
        if (auto* name = textTagged(*row, "name")) name->text = names[i];
        if (auto* score = textTagged(*row, "score")) score->text = std::to_string(scores[i]);
        if (i == 0) {
            if (auto* rect = row->getComponent<engine::ui::RectTransform>()) firstHeight = rect->size().y;
            row->transform().setLocalPosition(kFirstRowPlace);
            rowPositions.push_back({0.0f, 0.0f});
        } else {
            // Rows stack downwards by the first row's height plus panelOffset. With a height of
            // 100 and an offset of 20, the second row lies at -170 - 100 - 20 = -290 and the third
            // at -410; x stays the row's own.
            const engine::Vector3 place{row->transform().localPosition().x, previous.y - firstHeight - static_cast<float>(panelOffset), 0.0f};
            row->transform().setLocalPosition(place);
            // Stored negated: a row at y -290 is recorded with y 290.
            rowPositions.push_back({-place.x, -place.y});
            previous = place;
        }
        rows.push_back(row);
    }
    leaderboardPopulated = true;
}

double LeaderboardManager::updateIdleUntil(double) const { return rowsToBuild() ? engine::kNextFrame : engine::kNoWork; }

void LeaderboardManager::FixedUpdate() { snapContent(*this, transform(), time().fixedDeltaTime); }

}  // namespace scopa
