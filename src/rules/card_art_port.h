#pragma once

#include <optional>

#include "engine/picture.h"

namespace scopa {

// What the table state asks, when the table starts, of the card-art loader
// that sits on its object. The loader lives in a layer above the table
// state, so it registers itself here while it is live.
class CardArtPort {
public:
    // Loads the chosen deck's back onto every card; the picture when it was
    // read at once, none when it is on its way.
    virtual std::optional<engine::Picture> RitornaBackSpriteCarte() = 0;
    // Starts loading the chosen deck's 40 faces, staggered.
    virtual void CaricaEAssegnaCarte() = 0;

protected:
    ~CardArtPort() = default;
};

}  // namespace scopa
