/*
 * Drives the two light top lists and the month label. Start reaches the variant's Crea, which asks
 * for its own statistic first and then runs the shared base step for the row templates and the
 * player's picture.
 */
#include "profile/abstract_leaderboard.h"

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "profile/classifica_texts.h"
#include "profile/profile_prefs.h"

namespace scopa {

void AbstractLeaderboard::Crea() {
    loadRowTemplates(device(), *this);
    engine::ui::Image* image = ImgYourProfile();
    showOwnPicture(*this, engine::Ref<engine::ui::Image>(image), ownPicture_);
}

void AbstractLeaderboard::OgniPassoFisico() { snapContent(*this, transform(), time().fixedDeltaTime); }

void AbstractLeaderboard::OnDisable() {
    if (engine::Text* label = TxtCurrentScore()) classicModeScore = label->text;
}

// An empty saved text, as on the first enable before any OnDisable, leaves the label with the text
// it has.
void AbstractLeaderboard::OnEnable() {
    if (engine::Text* label = TxtCurrentScore(); label != nullptr && !classicModeScore.empty()) label->text = classicModeScore;
}

void ClassicLeaderboard::Crea() {
    askForTopList(device(), kTotalScoreStatistic);
    AbstractLeaderboard::Crea();
}

void MultiplayerLeaderboard::Crea() {
    askForTopList(device(), "Classifica");
    AbstractLeaderboard::Crea();
}

void MonthYearLabel::Start() {
    const engine::LocalDate today = device().facts().today();
    if (label) label->text = monthYearText(today.month, today.year);
}

}  // namespace scopa
