#pragma once

#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/picture.h"
#include "engine/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "profile/leaderboard_rows.h"

namespace scopa {

// The base of the two light top-list variants. Its steps, in slot order:
// the score label, the own-picture image, the creation step, the per-frame
// step (empty) and the physics step (the snapping). The variants never
// build rows: they ask, show the player's picture and keep their score
// label's text across being hidden.
class AbstractLeaderboard : public engine::Component, public LeaderboardRows {
public:
    virtual engine::Text* TxtCurrentScore() = 0;
    // The variants keep their own labels: writing through the base changes nothing.
    virtual void SetTxtCurrentScore(engine::Text*) {}
    virtual engine::ui::Image* ImgYourProfile() = 0;
    virtual void SetImgYourProfile(engine::ui::Image*) {}
    virtual void Crea();
    virtual void OgniFrame() {}
    virtual void OgniPassoFisico();

    void Start() override { Crea(); }
    void FixedUpdate() override { OgniPassoFisico(); }
    void OnDisable() override;
    void OnEnable() override;

    const std::optional<engine::Picture>& ownPicture() const { return ownPicture_; }

protected:
    std::string classicModeScore;

private:
    std::optional<engine::Picture> ownPicture_;
};

// What both variants hold: their own score label and own-picture image.
class LeaderboardVariant : public AbstractLeaderboard {
public:
    engine::Ref<engine::Text> txtCurrentScore;
    engine::Ref<engine::ui::Image> imgYourProfile;

    engine::Text* TxtCurrentScore() override { return txtCurrentScore.get(); }
    engine::ui::Image* ImgYourProfile() override { return imgYourProfile.get(); }
};

// Asks for the player's "total_score" and its top list.
class ClassicLeaderboard : public LeaderboardVariant {
public:
    void Crea() override;
};

// Asks for the player's "Classifica" and its top list.
class MultiplayerLeaderboard : public LeaderboardVariant {
public:
    void Crea() override;
};

// Writes the current month's Italian name and the year into its label, from
// the device's local date.
class MonthYearLabel : public engine::Component {
public:
    engine::Ref<engine::Text> label;
    void Start() override;
};

}  // namespace scopa
