#pragma once

#include "engine/component.h"

namespace scopa {

// Makes the folders the downloadable decks (4 to 11) unpack into, each one
// that is missing, and logs each folder it made.
class CreateDirectorys : public engine::Component {
public:
    static constexpr int kPrimoMazzoScaricabile = 4;
    static constexpr int kUltimoMazzo = 11;

    void Start() override;
};

}  // namespace scopa
