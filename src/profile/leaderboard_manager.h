#pragma once

#include <optional>

#include "engine/component.h"
#include "engine/picture.h"
#include "engine/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "profile/leaderboard_rows.h"

namespace scopa {

// A scrolling top 20 of "Classifica" that snaps to its rows.
class LeaderboardManager : public engine::Component, public LeaderboardRows {
public:
    engine::Ref<engine::Text> txtCurrentScore;
    engine::Ref<engine::ui::Image> imgYourProfile;

    void Start() override;
    void Update() override;
    // Update waits for the scores to arrive; with no row templates there is
    // nothing to build, and the list is never marked built.
    double updateIdleUntil(double frameStep) const override;
    void FixedUpdate() override;

    const std::optional<engine::Picture>& ownPicture() const { return ownPicture_; }

private:
    bool rowsToBuild() const;
    void costruisciRighe();
    std::optional<engine::Picture> ownPicture_;
};

}  // namespace scopa
