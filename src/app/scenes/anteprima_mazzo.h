#pragma once

#include <array>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/image.h"

namespace scopa {

// A deck's page in the customisation panel's carousel: three of the deck's
// own pictures (an ace, a king and the back) once its files are on the disk,
// plain covered cards until then. The pictures are read when the page is
// first shown, not with the scene, and again when the deck is installed.
class AnteprimaMazzo : public engine::Component {
public:
    static constexpr std::array<int, 3> kFileMostrati{0, 29, -1};  // the ace of coins, the king of cups, the back

    int mazzo = 0;
    std::array<engine::Ref<engine::ui::Image>, 3> Carte;

    void Start() override { Mostra(); }
    void Mostra();
};

}  // namespace scopa
