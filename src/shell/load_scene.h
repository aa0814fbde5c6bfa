#pragma once

#include "engine/component.h"

namespace scopa {

// The boot loader of the loading scene: once the scene is up it brings in
// the scene of build index 1, the launcher, in the background.
class LoadScene : public engine::Component {
public:
    static constexpr int kScenaDaCaricare = 1;

    void Start() override;
};

}  // namespace scopa
