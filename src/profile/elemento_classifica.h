#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/picture.h"
#include "engine/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace scopa {

// One row of a leaderboard panel: place, name, score and picture.
class ElementoClassifica : public engine::Component {
public:
    engine::Ref<engine::Text> Posizione;
    engine::Ref<engine::Text> Nome;
    engine::Ref<engine::Text> Punteggio;
    engine::Ref<engine::ui::Image> icon;

    // Every row made, in order, per device, so that a panel can remove them.
    static std::vector<engine::Ref<engine::GameObject>>& ListaBottoni(engine::Device& device);

    // Fills the texts (the name followed by ".") and adds the row to ListaBottoni.
    void Init(const std::string& place, const std::string& name, const std::string& score);
    // The same, then downloads the picture and shows it; a failed download
    // leaves the picture empty.
    void Init(const std::string& place, const std::string& name, const std::string& score, const std::string& pictureUrl);

    const std::optional<engine::Picture>& shownPicture() const { return picture_; }

private:
    std::optional<engine::Picture> picture_;
};

}  // namespace scopa
